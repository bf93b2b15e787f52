#include "entrydialog.h"

#include "checks.h"
#include "dbware.h"
#include "guard.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace md {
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
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setDefault(false);
    if (handler)
        QObject::connect(b, &QPushButton::clicked, parent, plat::guard(parent, std::move(handler)));
    return b;
}

EntryDialog::EntryDialog(QWidget* owner) : QDialog(owner)
{
}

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
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && m_enterAction) {
        m_enterAction();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape || (enter && m_swallows == Swallows::EscapeAndEnter)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QPushButton* EntryDialog::makeButton(const QString& name, const QString& caption, std::function<void()> handler)
{
    return makeGuardedButton(this, name, caption, std::move(handler));
}

bool EntryDialog::refuseOverlongName(QWidget* box, const QString& label, const QString& name)
{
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
    box->clear();
    for (qcx.first(); !qcx.eof(); qcx.next())
        box->addItem(qcx.textAt(qcx.recNo(), 0));
    qcx.close();
}

} // namespace md
