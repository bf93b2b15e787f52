#include "boxbutton.h"

#include "contentkind.h"
#include "fieldtext.h"
#include "guard.h"
#include "pickdate.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace forms {

namespace {

class BoxButton : public QObject {
public:
    // action returns true when then should run, after the button has hidden again.
    BoxButton(QLineEdit* box, const QString& name, std::function<bool()> action, std::function<void()> then,
              ButtonShown shown = ButtonShown::WhileFocused)
        : QObject(box), m_box(box), m_action(std::move(action)), m_then(std::move(then)), m_shown(shown)
    {
        m_button = new QPushButton(QStringLiteral(">>>"), box);
        m_button->setObjectName(name);
        // A click takes the focus, so leaving the box for the button keeps it shown; Tab passes
        // it by, so the keys typed after a Tab never land on it.
        m_button->setFocusPolicy(Qt::ClickFocus);
        m_button->setAutoDefault(false);
        m_button->setCursor(Qt::ArrowCursor);
        // As wide as its caption in the box's font; the box keeps its text clear of it.
        m_button->setFont(box->font());
        m_button->setFixedWidth(m_button->fontMetrics().horizontalAdvance(m_button->text()) + 10);
        const QMargins margins = box->textMargins();
        box->setTextMargins(margins.left(), margins.top(), m_button->width(), margins.bottom());
        if (plat::hasBoxContent(box))
            plat::setBoxContent(box, plat::boxContent(box));
        m_button->hide();
        place();
        box->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, plat::guard(m_box, [this](QWidget* old, QWidget* now) { focusMoved(old, now); }));
        connect(m_button, &QPushButton::clicked, this, plat::guard(m_box, [this] { press(); }));
    }

    QPushButton* button() const { return m_button; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            place();
            m_button->show();
            m_button->raise();
        } else if (event->type() == QEvent::Resize) {
            place();
        }
        return false;
    }

private:
    void place()
    {
        m_button->setFixedHeight(m_box->height());
        m_button->move(m_box->width() - m_button->width(), 0);
    }

    // The button shows while the box or the button itself has the focus; the window its action
    // opens does not count as leaving.
    void focusMoved(QWidget* old, QWidget* now)
    {
        if (m_shown == ButtonShown::WhileFocused && !m_busy && (old == m_box || old == m_button) && now != m_box
            && now != m_button)
            m_button->hide();
    }

    void press()
    {
        const QPointer<BoxButton> alive(this);
        m_busy = true;
        const bool done = m_action();
        if (!alive)
            return; // the action closed the window
        m_busy = false;
        // Typing goes on in the box, unless the action sent the focus elsewhere.
        if (m_box->window()->focusWidget() == m_button || m_button->hasFocus())
            m_box->setFocus();
        if (m_shown == ButtonShown::WhileFocused)
            m_button->hide();
        if (done && m_then)
            m_then();
    }

    QLineEdit* m_box;
    QPushButton* m_button;
    bool m_busy = false;
    std::function<bool()> m_action;
    std::function<void()> m_then;
    ButtonShown m_shown;
};

} // namespace

QPushButton* attachBoxButton(QLineEdit* box, const QString& buttonName, std::function<void()> action, ButtonShown shown)
{
    auto run = [action = std::move(action)] {
        action();
        return false;
    };
    return (new BoxButton(box, buttonName, run, {}, shown))->button();
}

QPushButton* attachDatePicker(QLineEdit* box, const QString& buttonName, std::function<void()> afterPick)
{
    plat::setBoxContent(box, plat::ContentKind::Date);
    auto pick = [box] {
        const QPointer<QLineEdit> alive(box);
        const QDate date = TBrDateForm::pick(box->window());
        if (alive && date.isValid())
            box->setText(plat::dateText(date));
        return date.isValid();
    };
    return (new BoxButton(box, buttonName, pick, std::move(afterPick)))->button();
}

QLineEdit* contentBox(QWidget* parent, const QString& name, plat::ContentKind content)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    plat::setBoxContent(box, content);
    return box;
}

} // namespace forms
