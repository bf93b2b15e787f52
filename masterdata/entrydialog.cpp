/*
 * Shared pieces for the master-data entry dialogs. Child widgets are looked up by object name.
 * Esc, Return and Enter are swallowed, buttons are made so none becomes the default, and the input
 * boxes are laid out above a right-aligned row of buttons. Two free helpers round it off: a key
 * filter that lets a line edit take only price characters, and a combo filler that runs a
 * distinct-values query on the shared query dataset qcx.
 */
#include "entrydialog.h"

#include "dbware.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace md {
namespace {

// Eats every key press that carries text other than a single digit or '.'. For example, "7" and
// "." reach the box, while "a" and "-" are dropped.
class PriceKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Returning false lets these keys through to the box, and from there Esc and Enter reach
        // the dialog's own keyPressEvent.
        if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return
            || key->key() == Qt::Key_Enter)
            return false;
        // Moves within the box (arrows, Home, End, Tab) carry no text and pass.
        if (text.isEmpty())
            return false;
        if (text.size() == 1 && (text.at(0) == QLatin1Char('.') || (text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9'))))
            return false;
        // Returning true consumes the event, so the box never sees the character.
        return true;
    }
};

// Trimming first makes the clause follow the statement's last word, so "select distinct a from t
// order by a " becomes "select distinct a from t order by a nulls first ". The statement must
// therefore end with its order by key.
QString distinctListSql(const QString& statement)
{
    // PostgreSQL puts NULL last where the clerks are used to seeing it first.
    if (dbhouse->adoacccon.backend() == plat::Backend::Postgres)
        return statement.trimmed() + QStringLiteral(" nulls first ");
    return statement;
}

} // namespace

QPushButton* EntryDialog::button(const QString& name) const
{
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

void EntryDialog::keyPressEvent(QKeyEvent* event)
{
    // Accepting and returning here keeps QDialog from rejecting on Esc and from pressing a default
    // button on Enter.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QPushButton* EntryDialog::makeButton(const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    // autoDefault is switched off as well, because a focused autoDefault button would otherwise
    // take Enter as a click.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

void EntryDialog::finishLayout(QLayout* boxes, const QList<QPushButton*>& buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    // Constructing the layout with this installs it as the dialog's layout, so call this once, on
    // a dialog that has no layout yet.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addLayout(row);
}

void acceptPriceKeysOnly(QLineEdit* box)
{
    // Input-method text arrives as input-method events rather than key presses and would bypass
    // the filter, so the input method is turned off.
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    // The filter is a child of the box and is deleted with it.
    box->installEventFilter(new PriceKeyFilter(box));
}

void fillStoredValues(QComboBox* box, const QString& statement)
{
    // qcx is shared. It is closed before the new statement is set and closed again afterwards, so
    // whatever query it held before is dropped.
    plat::Dataset& qcx = *dbhouse->qcx;
    qcx.close();
    qcx.setSql(distinctListSql(statement));
    qcx.open();
    box->clear();
    for (qcx.first(); !qcx.eof(); qcx.next())
        box->addItem(qcx.textAt(qcx.recNo(), 0));
    qcx.close();
}

} // namespace md
