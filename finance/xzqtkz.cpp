// 新增其它开支: other expenses, one after another.
#include "xzqtkz.h"

#include "boxbutton.h"
#include "checks.h"
#include "clock.h"
#include "contentkind.h"
#include "dbware.h"
#include "dczyxx.h"
#include "fieldtext.h"
#include "orderpick.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Writes the expense as one new w_qtkzb row inside its own transaction on the accounts connection.
// The shared qins dataset is closed before its SQL is replaced, and the commit is reached only
// once execSql has returned.
void SaveOtherExpense(const OtherExpense& e)
{
    plat::Transaction transaction(dbhouse->adoacccon);
    plat::Dataset& qins = *dbhouse->qins;
    qins.close();
    qins.setSql(u"insert into w_qtkzb(drq,zy,je,bzsm,cphm,ysdjh)"_s + u" values(:drq,:zy,:je,:bzsm,:cphm,:ysdjh)"_s);
    qins.setDate(u"drq"_s, e.drq);
    qins.setText(u"zy"_s, e.zy);
    qins.setNumber(u"je"_s, e.je);
    qins.setText(u"bzsm"_s, e.bzsm);
    qins.setText(u"cphm"_s, e.cphm);
    qins.setText(u"ysdjh"_s, e.ysdjh);
    qins.execSql();
    transaction.commit();
}

// Removes the w_qtkzb row whose iid matches, in its own transaction on the accounts connection; an
// iid that matches no row deletes nothing.
void DeleteOtherExpense(qint64 iid)
{
    plat::Transaction transaction(dbhouse->adoacccon);
    plat::Dataset& qup = *dbhouse->qup;
    qup.close();
    qup.setSql(u"delete from w_qtkzb where iid= :iid "_s);
    qup.setInteger(u"iid"_s, iid);
    qup.execSql();
    transaction.commit();
}

TFormxzqtkz::TFormxzqtkz(QWidget* owner) : forms::EntryDialog(owner)
{
    setObjectName(u"Formxzqtkz"_s);
    setWindowTitle(u"新增其它开支"_s);

    // These boxes are found again only by object name through edit(), in ini and BitBtn1Click, so
    // a renamed box must be renamed there as well.
    QLineEdit* item = forms::contentBox(this, u"Edit1"_s, plat::ContentKind::Note);
    QLineEdit* amount = forms::contentBox(this, u"Edit2"_s, plat::ContentKind::Money);
    QLineEdit* day = forms::contentBox(this, u"Edit3"_s, plat::ContentKind::Date);
    QLineEdit* remark = forms::contentBox(this, u"Edit4"_s, plat::ContentKind::Note);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(u"开支项目"_s, this), 0, 0);
    grid->addWidget(item, 0, 1);
    grid->addWidget(makeButton(u"BitBtn4"_s, u"选择"_s, [this] { BitBtn4Click(); }), 0, 2);
    grid->addWidget(new QLabel(u"开支金额"_s, this), 1, 0);
    grid->addWidget(amount, 1, 1);
    grid->addWidget(new QLabel(u"登记日期"_s, this), 2, 0);
    grid->addWidget(day, 2, 1);
    grid->addWidget(new QLabel(u"备注说明"_s, this), 3, 0);
    grid->addWidget(remark, 3, 1, 1, 2);

    // The plate and transport order of an expense are not asked for; the boxes stay hidden.
    QGroupBox* order = NewTransportOrderGroup(this, [this] { BitBtn11Click(); });
    // Hidden as it is, ini still clears its Edit5 and Edit8 and the save still reads them, so cphm
    // and ysdjh are saved as whatever those boxes hold, empty after ini.
    order->hide();

    auto* boxes = new QVBoxLayout;
    boxes->addLayout(grid);
    boxes->addWidget(order);
    QPushButton* save = makeButton(u"BitBtn1"_s, u"保存"_s, [this] { BitBtn1Click(); });
    QPushButton* back = makeButton(u"BitBtn2"_s, u"返回"_s, [this] { close(); });
    finishLayout(boxes, {save, back});
    // The size is fixed after the order group is hidden, so the hidden group takes no room.
    setFixedSize(sizeHint());
}

void TFormxzqtkz::ini()
{
    // Edit3 is left out here because it is filled with today's date on the next line rather than
    // emptied.
    for (const char* name : {"Edit1", "Edit2", "Edit4", "Edit5", "Edit8"})
        edit(QString::fromLatin1(name))->clear();
    edit(u"Edit3"_s)->setText(plat::dateText(plat::today()));
}

void TFormxzqtkz::BitBtn1Click()
{
    QLineEdit* item = edit(u"Edit1"_s);
    QLineEdit* day = edit(u"Edit3"_s);
    QLineEdit* amount = edit(u"Edit2"_s);
    // The checks run in the order item, date, amount; the first empty box shows its message and
    // stops the save before any parsing.
    if (!forms::requireText(item, u"开支项目不能为空！"_s) || !forms::requireText(day, u"登记日期不能为空！"_s)
        || !forms::requireText(amount, u"收入金额不能为空！"_s))
        return;
    const std::optional<QDate> drq = forms::requireDate(day, u"登记日期不是有效的日期！"_s);
    if (!drq)
        return;
    const std::optional<double> je = forms::requireNumber(amount, u"开支金额不是有效的数值！"_s);
    if (!je)
        return;

    // The braces follow OtherExpense's member order: drq, zy, je, bzsm, cphm, ysdjh.
    const OtherExpense expense{*drq, item->text(), *je, edit(u"Edit4"_s)->text(), edit(u"Edit5"_s)->text(),
                               edit(u"Edit8"_s)->text()};
    SaveOtherExpense(expense);

    // After the row is written, FinishEntrySave gets the summary text, a refresh of the expense
    // list dataset qqtkz, and ini as the reset for the next expense.
    FinishEntrySave(this, expense.zy, {[] { dbhouse->qqtkz->refresh(); }}, [this] { ini(); });
}

void TFormxzqtkz::BitBtn4Click()
{
    summary::PickSummary(this, edit(u"Edit1"_s), summary::Match::Contains);
}

void TFormxzqtkz::BitBtn11Click()
{
    PickTransportOrder(this, edit(u"Edit5"_s), edit(u"Edit8"_s));
}
