#include "appearance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextEdit>
#include <QLocale>
#include <QTranslator>

namespace plat {

namespace {

// Gives a read-only box the window's colour behind its text, and an editable one its own again,
// whenever a box is polished or changes between the two.
class ReadOnlyLook : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Polish && event->type() != QEvent::ReadOnlyChange)
            return false;
        bool readOnly = false;
        if (const auto* edit = qobject_cast<QLineEdit*>(watched))
            readOnly = edit->isReadOnly();
        else if (const auto* text = qobject_cast<QPlainTextEdit*>(watched))
            readOnly = text->isReadOnly();
        else if (const auto* rich = qobject_cast<QTextEdit*>(watched))
            readOnly = rich->isReadOnly();
        else
            return false;
        auto* box = static_cast<QWidget*>(watched);
        QPalette palette = box->palette();
        const QColor base = readOnly ? QApplication::palette().color(QPalette::Window)
                                     : QApplication::palette().color(QPalette::Base);
        if (palette.color(QPalette::Base) != base) {
            palette.setColor(QPalette::Base, base);
            box->setPalette(palette);
        }
        return false;
    }
};

// Gives a progress bar a grey trough: the style fills an idle bar with the colour of a box, and
// under a row of filter boxes it looked like one more empty box.
class ProgressTroughLook : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* bar = event->type() == QEvent::Polish ? qobject_cast<QProgressBar*>(watched) : nullptr;
        if (!bar)
            return false;
        QPalette palette = bar->palette();
        const QColor trough = QApplication::palette().color(QPalette::Window).darker(106);
        if (palette.color(QPalette::Base) != trough) {
            palette.setColor(QPalette::Base, trough);
            bar->setPalette(palette);
        }
        return false;
    }
};

// A focused push or tool button answers Enter as it answers Space, in every window: the clerk who
// tabbed to 保存 saves with Enter. Boxes and grids keep their own Enter.
class EnterPressesButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat())
            return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || button != QApplication::focusWidget() || !button->isEnabled() || !button->isVisible()
            || !(qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button)))
            return false;
        button->click();
        return true;
    }
};

} // namespace

void setUpAppearance(QApplication& app)
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    // qt_zh_CN gathers the catalogues of every Qt module the program uses.
    auto* qt = new QTranslator(&app);
    if (qt->load(chinese, QStringLiteral("qt"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(qt);
    else
        delete qt;

    // Without a CJK family first, digits and Latin letters come from one font and Han from a
    // fallback with other metrics.
    const QString family = QStringLiteral("Noto Sans CJK SC");
    if (QFontDatabase::hasFamily(family)) {
        QFont font = QApplication::font();
        font.setFamilies({family});
        QApplication::setFont(font);
    }
    app.installEventFilter(new ReadOnlyLook(&app));
    app.installEventFilter(new ProgressTroughLook(&app));
    app.installEventFilter(new EnterPressesButton(&app));
}

} // namespace plat
