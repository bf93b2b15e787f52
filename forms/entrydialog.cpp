/*
 * Implements the shell shared by the entry dialogs. It looks up child controls by object name and
 * rebuilds Tab order from on-screen positions. It also places the focus in typing boxes, handles
 * Enter, makes guarded buttons and lays the boxes out above a row of buttons. On the first
 * showEvent, the controls are sorted into visual rows and chained with setTabOrder. From then on,
 * tabChain serves that recorded list instead of Qt's focus chain, and its QPointers drop any
 * deleted widgets. fillStoredValues reads combo items through the shared qcx dataset.
 */
#include "entrydialog.h"

#include "checks.h"
#include "dbware.h"
#include "guard.h"
#include "pushbutton.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace forms {
namespace {

QString distinctListSql(const QString& statement)
{
    // PostgreSQL puts NULL last where the clerks are used to seeing it first.
    if (dbhouse->adoacccon.backend() == plat::Backend::Postgres)
        return statement.trimmed() + QStringLiteral(" nulls first ");
    return statement;
}

} // namespace

QPushButton* makeGuardedButton(QWidget* parent, const QString& name, const QString& caption, std::function<void()> handler)
{
    QPushButton* b = plat::pushButton(parent, name, caption);
    // Without a handler, the button is only made and the caller connects it.
    if (handler)
        QObject::connect(b, &QPushButton::clicked, parent, [parent, handler = std::move(handler)] { plat::guarded(parent, handler); });
    return b;
}

EntryDialog::EntryDialog(QWidget* owner) : plat::WorkDialog(owner)
{
}

QPushButton* EntryDialog::button(const QString& name) const
{
    // findChild searches all descendants and returns null when no child has the name.
    return findChild<QPushButton*>(name);
}

QLineEdit* EntryDialog::edit(const QString& name) const
{
    return findChild<QLineEdit*>(name);
}

QComboBox* EntryDialog::combo(const QString& name) const
{
    return findChild<QComboBox*>(name);
}

bool isTypingBox(const QWidget* widget)
{
    // Hidden or disabled controls never count, and neither do controls that Tab skips.
    if (!widget->isVisible() || !widget->isEnabled() || !(widget->focusPolicy() & Qt::TabFocus))
        return false;
    if (const auto* e = qobject_cast<const QLineEdit*>(widget))
        return !e->isReadOnly() && !qobject_cast<const QComboBox*>(e->parentWidget());
    if (qobject_cast<const QComboBox*>(widget))
        return true;
    if (const auto* s = qobject_cast<const QAbstractSpinBox*>(widget))
        return !s->isReadOnly();
    if (const auto* t = qobject_cast<const QPlainTextEdit*>(widget))
        return !t->isReadOnly();
    return false;
}

namespace {

// The controls that Tab visits on their own: inner parts of combos, spin boxes and grids go
// with their owner.
bool ownsTabStop(const QWidget* widget, const QWidget* dialog)
{
    if (!(widget->focusPolicy() & Qt::TabFocus))
        return false;
    // The walk stops at the dialog, so only containers inside it can claim a control.
    for (const QWidget* p = widget->parentWidget(); p && p != dialog; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p)
            || qobject_cast<const QAbstractScrollArea*>(p))
            return false;
    return true;
}

bool isEmptyBox(const QWidget* widget)
{
    if (const auto* e = qobject_cast<const QLineEdit*>(widget))
        return e->text().isEmpty();
    if (const auto* c = qobject_cast<const QComboBox*>(widget))
        return c->currentText().isEmpty();
    // Other controls never count as empty, so focusNextEmptyBox passes over them.
    return false;
}

} // namespace

void EntryDialog::followVisualTabOrder()
{
    struct Stop {
        QWidget* widget;
        QRect rect; // in the dialog's coordinates
    };
    QList<Stop> stops;
    for (QWidget* w : findChildren<QWidget*>())
        if (ownsTabStop(w, this))
            stops.append({w, QRect(w->mapTo(this, QPoint(0, 0)), w->size())});
    // Rows by the middle of each control: a control whose middle lies within the first control
    // of a row belongs to that row.
    std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) { return a.rect.center().y() < b.rect.center().y(); });
    QList<QList<Stop>> rows;
    for (const Stop& s : std::as_const(stops)) {
        // QRect's bottom is top + height - 1. Take a row whose first control is at y 10 with
        // height 20, so its bottom is 29. A control centred at y 25 joins that row, while one
        // centred at y 40 starts a new row.
        if (rows.isEmpty() || s.rect.center().y() > rows.last().first().rect.bottom())
            rows.append(QList<Stop>());
        rows.last().append(s);
    }
    QWidget* previous = nullptr;
    // The list is rebuilt on every call, so it matches the latest ordering.
    m_tabStops.clear();
    for (QList<Stop>& row : rows) {
        // The stable sort keeps controls with equal x in their vertical order.
        std::stable_sort(row.begin(), row.end(), [](const Stop& a, const Stop& b) { return a.rect.x() < b.rect.x(); });
        for (const Stop& s : std::as_const(row)) {
            if (previous)
                setTabOrder(previous, s.widget);
            previous = s.widget;
            m_tabStops << s.widget;
        }
    }
}

QList<QWidget*> EntryDialog::tabChain() const
{
    QList<QWidget*> chain;
    if (m_ordered) {
        for (const QPointer<QWidget>& w : m_tabStops)
            if (w)
                chain << w;
        return chain;
    }
    // Before the first show, the chain is Qt's focus chain, taken from the dialog until it comes
    // back round to itself.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        chain << w;
    return chain;
}

void EntryDialog::focusFirstBox()
{
    for (QWidget* w : tabChain())
        if (isTypingBox(w)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
}

void EntryDialog::focusNextEmptyBox(QWidget* key)
{
    const QList<QWidget*> chain = tabChain();
    // When key is not in the chain, indexOf returns -1 and i starts at 0. The loop's i > 0
    // condition then stops it at once, and the focus goes to key.
    for (qsizetype i = chain.indexOf(key) + 1; i > 0 && i < chain.size(); ++i)
        if (isTypingBox(chain.at(i)) && isEmptyBox(chain.at(i))) {
            chain.at(i)->setFocus(Qt::TabFocusReason);
            return;
        }
    key->setFocus(Qt::OtherFocusReason);
}

void EntryDialog::showEvent(QShowEvent* event)
{
    // Only the first show orders the controls, so showing the dialog again keeps the clerk's
    // current focus.
    if (!m_ordered) {
        m_ordered = true;
        followVisualTabOrder();
        // The dialog would give the focus to the first control made, a button perhaps.
        if (!focusWidget() || !isTypingBox(focusWidget()))
            focusFirstBox();
    }
    plat::WorkDialog::showEvent(event);
}

void EntryDialog::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // An Enter action takes priority over swallowing. With EscapeOnly and no action, Enter reaches
    // the base class.
    if (enter && m_enterAction) {
        m_enterAction();
        event->accept();
        return;
    }
    if (enter && m_swallows == Swallows::EscapeAndEnter) {
        event->accept();
        return;
    }
    plat::WorkDialog::keyPressEvent(event);
}

QPushButton* EntryDialog::makeButton(const QString& name, const QString& caption, std::function<void()> handler)
{
    return makeGuardedButton(this, name, caption, std::move(handler));
}

bool EntryDialog::refuseOverlongName(QWidget* box, const QString& label, const QString& name)
{
    // toUcs4 counts code points, so a character outside the Basic Multilingual Plane counts as
    // one. For example, 200 characters are accepted and 201 are refused.
    if (name.toUcs4().size() <= MaxNameLength)
        return false;
    refuse(box, label + QStringLiteral("不能超过%1个字！").arg(MaxNameLength));
    return true;
}

void EntryDialog::finishLayout(QLayout* boxes, const QList<QPushButton*>& buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    // Passing this installs the layout on the dialog, which can take only one, so this is called
    // once per dialog.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addLayout(row);
}

void fillStoredValues(QComboBox* box, const QString& statement)
{
    plat::Dataset& qcx = *dbhouse->qcx;
    qcx.close();
    qcx.setSql(distinctListSql(statement));
    qcx.open();
    // The box is emptied only after the query has opened, so a failing query leaves the old items
    // in place.
    box->clear();
    for (qcx.first(); !qcx.eof(); qcx.next())
        box->addItem(qcx.textAt(qcx.recNo(), 0));
    qcx.close();
}

} // namespace forms
