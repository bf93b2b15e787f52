#include "boxrefusal.h"

#include "guard.h"
#include "valuecheck.h"

#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace plat {
namespace {

QString labelText(const QLabel* label)
{
    QString text = label->text();
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    while (text.endsWith(u'：') || text.endsWith(u':'))
        text.chop(1);
    return text.trimmed();
}

const QLabel* labelOf(QLayoutItem* item)
{
    return item ? qobject_cast<const QLabel*>(item->widget()) : nullptr;
}

int indexIn(const QLayout* layout, const QLayoutItem* item)
{
    for (int i = 0; i < layout->count(); ++i)
        if (layout->itemAt(i) == item)
            return i;
    return -1;
}

// The label that the layout puts beside one of its items (a box, or the row that holds the box).
const QLabel* labelBeside(QLayout* layout, QLayoutItem* item)
{
    const int index = indexIn(layout, item);
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        int row = 0;
        QFormLayout::ItemRole role = QFormLayout::LabelRole;
        form->getItemPosition(index, &row, &role);
        return role == QFormLayout::FieldRole ? labelOf(form->itemAt(row, QFormLayout::LabelRole)) : nullptr;
    }
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        return column > 0 ? labelOf(grid->itemAtPosition(row, column - 1)) : nullptr;
    }
    return index > 0 ? labelOf(layout->itemAt(index - 1)) : nullptr;
}

// The layouts from the top one down to the item that holds the box, each with its item on the way.
bool pathTo(QLayout* layout, const QWidget* box, QList<std::pair<QLayout*, QLayoutItem*>>& path)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == box || (item->layout() && pathTo(item->layout(), box, path))) {
            path.prepend({layout, item});
            return true;
        }
    }
    return false;
}

QString boxText(const QWidget* box)
{
    if (const auto* e = qobject_cast<const QLineEdit*>(box))
        return e->text();
    if (const auto* c = qobject_cast<const QComboBox*>(box))
        return c->currentText();
    if (const auto* p = qobject_cast<const QPlainTextEdit*>(box))
        return p->toPlainText();
    if (const auto* t = qobject_cast<const QTextEdit*>(box))
        return t->toPlainText();
    return {};
}

// A box the clerk types text into: shown, enabled, not read-only, not a part of another box.
bool takesTyping(const QWidget* w)
{
    if (!w->isVisible() || !w->isEnabled())
        return false;
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return !e->isReadOnly() && !qobject_cast<const QComboBox*>(e->parentWidget())
            && !qobject_cast<const QAbstractSpinBox*>(e->parentWidget());
    if (const auto* c = qobject_cast<const QComboBox*>(w))
        return c->isEditable();
    if (const auto* p = qobject_cast<const QPlainTextEdit*>(w))
        return !p->isReadOnly();
    if (const auto* t = qobject_cast<const QTextEdit*>(w))
        return !t->isReadOnly();
    return false;
}

} // namespace

QString boxCaption(const QWidget* box)
{
    if (!box)
        return {};
    const QWidget* window = box->window();
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->buddy() == box)
            return labelText(label);
    const QWidget* parent = box->parentWidget();
    QList<std::pair<QLayout*, QLayoutItem*>> path;
    if (!parent || !parent->layout() || !pathTo(parent->layout(), box, path))
        return {};
    // The box's own row first, then the row that holds that row (a box with its buttons).
    for (auto step = path.crbegin(); step != path.crend(); ++step)
        if (const QLabel* label = labelBeside(step->first, step->second))
            return labelText(label);
    return {};
}

void refuseBox(QWidget* box, const QString& why)
{
    const QString caption = boxCaption(box);
    showInfo(box->window(), caption.isEmpty() ? why : QStringLiteral("“%1”：%2").arg(caption, why));
    box->setFocus(Qt::OtherFocusReason);
}

QWidget* firstUnstorableBox(QWidget* window, QString* why)
{
    if (!window)
        return nullptr;
    // The focus chain is the order Tab visits the boxes; it runs through the whole top-level
    // window, of which this window may be one child window.
    QWidget* w = window;
    do {
        if ((w == window || window->isAncestorOf(w)) && takesTyping(w)) {
            const QString refusal = textRefusal(boxText(w));
            if (!refusal.isEmpty()) {
                if (why)
                    *why = refusal;
                return w;
            }
        }
        w = w->nextInFocusChain();
    } while (w && w != window);
    return nullptr;
}

void tellRefusal(QWidget* parent, const UserError& e)
{
    QString why;
    QWidget* box = firstUnstorableBox(parent, &why);
    if (box && why == e.text()) {
        refuseBox(box, why);
        return;
    }
    showInfo(parent, e.text());
}

} // namespace plat
