/*
 * Shows past customer statements: heads from x_cwhzb through qckhzcx in the upper grid, and their
 * lines from x_cwmxb through qckmxcx in the lower one. A query by customer and period fills the
 * heads and then the lines of the current head, and clicking a head reloads its lines; each of
 * these paths loads the lines through openLinesOfCurrentHead. Editing a line, or deleting a head
 * with its lines, runs in a transaction on the server connection through the shared qup dataset
 * and then re-reads the grids. Printing writes the shown head and lines to the print tables under
 * a key made by statementprint.
 */
#include "cwlsdz.h"

#include "boxbutton.h"
#include "checks.h"
#include "dbcause.h"
#include "dberror.h"
#include "dbware.h"
#include "fieldtext.h"
#include "guard.h"
#include "likepattern.h"
#include "listgrid.h"
#include "lookup.h"
#include "messages.h"
#include "pushbutton.h"
#include "querysupport.h"
#include "statementprint.h"
#include "xgcwdz.h"
#include "xlsexport.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Only the parent and object name are set; the caller places the box in a layout.
QLineEdit* edit(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// Empty text shows emptyMessage; text that does not parse as a date shows the field name with a
// fixed suffix. Either way no date comes back, and the caller simply returns.
std::optional<QDate> boxDate(QLineEdit* box, const QString& emptyMessage, const QString& name)
{
    if (!forms::requireText(box, emptyMessage))
        return std::nullopt;
    if (const auto day = plat::parseDate(box->text().trimmed()))
        return day;
    return forms::refuse(box, name + QStringLiteral("不是有效的日期！"));
}

} // namespace

TFormcwlsdz::TFormcwlsdz(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet2"));
    auto* group = new QGroupBox(QStringLiteral("查询账期条件"), this);
    auto* grid = new QGridLayout(group);
    Edit5 = edit(group, QStringLiteral("Edit5"));
    Edit6 = edit(group, QStringLiteral("Edit6"));
    Edit7 = edit(group, QStringLiteral("Edit7"));
    // The customer lookup starts from the box's text and writes the chosen customer name back only
    // when confirmed; a database failure is reported and the box is left as it was.
    forms::attachBoxButton(Edit5, QStringLiteral("BitBtn16"), [this] {
        try {
            const forms::LookupResult r =
                forms::runLookup(this, forms::LookupRequest(forms::Lookup::Customer, Edit5->text(), {QStringLiteral("khmc")}));
            if (r.confirmed())
                Edit5->setText(r.value(QStringLiteral("khmc")));
        } catch (const plat::DbError& e) {
            plat::reportFailure(this, e);
        }
    });
    // Picking the start date moves focus on to the end date box.
    forms::attachDatePicker(Edit6, QStringLiteral("BitBtn14"), [this] { Edit7->setFocus(); });
    forms::attachDatePicker(Edit7, QStringLiteral("BitBtn15"));
    grid->addWidget(new QLabel(QStringLiteral("客户名称"), group), 0, 0);
    grid->addWidget(Edit5, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("账期开始日期"), group), 0, 2);
    grid->addWidget(Edit6, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("截止日期"), group), 0, 4);
    grid->addWidget(Edit7, 0, 5);

    QPushButton* query = plat::pushButton(this, QStringLiteral("BitBtn10"), QStringLiteral("查询历史记录"));
    QPushButton* exportXls = plat::pushButton(this, QStringLiteral("BitBtn11"), QStringLiteral("导出明细到Excel"));
    QPushButton* remove = plat::pushButton(this, QStringLiteral("BitBtn21"), QStringLiteral("删除对账数据"));
    QPushButton* back = plat::pushButton(this, QStringLiteral("BitBtn12"), QStringLiteral("返回"));
    QPushButton* print = plat::pushButton(this, QStringLiteral("BitBtn13"), QStringLiteral("打印"));
    // Kept hidden; its click is still wired to btnfh2Click like the visible buttons.
    QPushButton* key = plat::pushButton(this, QStringLiteral("btnfh2"), QStringLiteral("btnfh2"));
    key->setVisible(false);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {query, exportXls, back, print, remove, key})
        buttons->addWidget(b);
    buttons->addStretch();

    auto* headsBox = new QGroupBox(QStringLiteral("历史对账汇总记录"), this);
    DBGridEh1 = new plat::ListGrid(headsBox);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // The grid shows the data module's qckhzcx itself, so each query below that reopens that
    // dataset changes what this grid shows.
    DBGridEh1->setDataset(dbhouse->qckhzcx);
    DBGridEh1->setFindEnabled(false);
    using Kind = plat::ContentKind;
    DBGridEh1->setColumns({forms::kindCol(QStringLiteral("客户名称"), QStringLiteral("khmc"), Kind::Name),
                           forms::kindCol(QStringLiteral("联系人"), QStringLiteral("lxr"), Kind::Person),
                           forms::kindCol(QStringLiteral("联系电话"), QStringLiteral("lxdh"), Kind::Phone),
                           forms::kindCol(QStringLiteral("账期开始日期"), QStringLiteral("ksrq"), Kind::Date),
                           forms::kindCol(QStringLiteral("截止日期"), QStringLiteral("jsrq"), Kind::Date),
                           forms::amountCol(QStringLiteral("上期余额(欠款)"), QStringLiteral("sqje")),
                           forms::amountCol(QStringLiteral("本账期运费金额"), QStringLiteral("bqxsje")),
                           forms::amountCol(QStringLiteral("本账期余额(欠款)"), QStringLiteral("bqjyje")),
                           forms::kindCol(QStringLiteral("对账日期"), QStringLiteral("dzrq"), Kind::Date),
                           forms::kindCol(QStringLiteral("对账人"), QStringLiteral("zdr"), Kind::Person)});
    (new QVBoxLayout(headsBox))->addWidget(DBGridEh1);
    auto* linesBox = new QGroupBox(QStringLiteral("历史对账明细记录"), this);
    DBGridEh3 = new plat::ListGrid(linesBox);
    DBGridEh3->setObjectName(QStringLiteral("DBGridEh3"));
    DBGridEh3->setDataset(dbhouse->qckmxcx);
    DBGridEh3->setFindEnabled(false);
    // The date column is given by field, title and width rather than by a content kind.
    DBGridEh3->setColumns({{QStringLiteral("strdrq"), QStringLiteral("日期"), 90},
                           forms::kindCol(QStringLiteral("派车单号"), QStringLiteral("djh"), Kind::Plate),
                           forms::kindCol(QStringLiteral("发车地点"), QStringLiteral("spmc"), Kind::Address),
                           forms::kindCol(QStringLiteral("到达地点"), QStringLiteral("xhgg"), Kind::Address),
                           forms::amountCol(QStringLiteral("结算金额"), QStringLiteral("je")),
                           forms::amountCol(QStringLiteral("收款金额"), QStringLiteral("yfkje")),
                           forms::amountCol(QStringLiteral("余额(欠款)"), QStringLiteral("qkje")),
                           forms::kindCol(QStringLiteral("备注说明"), QStringLiteral("bzsm"), Kind::Note)});
    auto* modify = new QAction(QStringLiteral("修改一行记录"), DBGridEh3);
    modify->setObjectName(QStringLiteral("N1"));
    DBGridEh3->setContextMenuPolicy(Qt::ActionsContextMenu);
    DBGridEh3->addAction(modify);
    (new QVBoxLayout(linesBox))->addWidget(DBGridEh3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    layout->addWidget(headsBox, 1);
    layout->addWidget(linesBox, 1);

    connect(query, &QPushButton::clicked, this, plat::guard(this, &TFormcwlsdz::BitBtn10Click));
    connect(exportXls, &QPushButton::clicked, this, plat::guard(this, [this] { ExportToXls(dbhouse->qckmxcx, DBGridEh3); }));
    connect(remove, &QPushButton::clicked, this, plat::guard(this, &TFormcwlsdz::BitBtn21Click));
    connect(print, &QPushButton::clicked, this, plat::guard(this, &TFormcwlsdz::BitBtn13Click));
    connect(key, &QPushButton::clicked, this, plat::guard(this, &TFormcwlsdz::btnfh2Click));
    connect(back, &QPushButton::clicked, this, plat::guard(this, &TFormcwlsdz::closeRequested));
    connect(modify, &QAction::triggered, this, plat::guard(this, &TFormcwlsdz::N1Click));
    connect(DBGridEh1, &QAbstractItemView::clicked, this, plat::guard(this, &TFormcwlsdz::DBGridEh1CellClick));
    // Records the clicked line's iid in CurrentRowId; an inactive or empty lines dataset leaves it
    // unchanged.
    connect(DBGridEh3, &QAbstractItemView::clicked, this, plat::guard(this, [] {
        if (dbhouse->qckmxcx->active() && !dbhouse->qckmxcx->isEmpty())
            CurrentRowId = dbhouse->qckmxcx->asInteger(QStringLiteral("iid"));
    }));
}

void TFormcwlsdz::BitBtn10Click()
{
    // The start date is checked before the end date, so when both are wrong only the start box is
    // refused.
    const auto first = boxDate(Edit6, QStringLiteral("账期开始日期不能为空！"), QStringLiteral("账期开始日期"));
    if (!first)
        return;
    const auto last = boxDate(Edit7, QStringLiteral("截止日期不能为空！"), QStringLiteral("截止日期"));
    if (!last)
        return;
    try {
        plat::Dataset& heads = *dbhouse->qckhzcx;
        heads.close();
        // Both dates bound ksrq, the start of a saved period, so a head is found when its period
        // starts within the range. For example, a range of 1 to 31 March finds a head for 15 March
        // to 15 April. A start later than the end selects no rows.
        heads.setSql(QStringLiteral("select * from x_cwhzb where khmc like :khmc  and ksrq>= :rq0  and ksrq<= :rq1  order by iid "));
        // likeContains turns the typed text into a contains pattern, so part of a customer name
        // finds the customer.
        heads.setText(QStringLiteral("khmc"), plat::likeContains(Edit5->text()));
        heads.setDate(QStringLiteral("rq0"), *first);
        heads.setDate(QStringLiteral("rq1"), *last);
        heads.open();
        // Moving to the first head before loading lines makes the lower grid show the lines of the
        // first head found.
        heads.first();
        openLinesOfCurrentHead();
    } catch (const plat::DbError& e) {
        plat::reportFailure(this, e);
    }
}

// A saved line belongs to the head with the same customer and the same period.
void TFormcwlsdz::openLinesOfCurrentHead()
{
    plat::Dataset& heads = *dbhouse->qckhzcx;
    plat::Dataset& lines = *dbhouse->qckmxcx;
    lines.close();
    // Lines are matched by customer number and the exact period bounds of the head, not by the
    // head's iid.
    lines.setSql(QStringLiteral("select * from x_cwmxb where khbh= :khbh and ksrq= :rq0 and jsrq= :rq1 order by iid "));
    lines.setText(QStringLiteral("khbh"), heads.text(QStringLiteral("khbh")));
    // With no heads, both dates are bound as null; in SQL "= null" matches no row, so the lines
    // grid ends up empty.
    if (heads.isEmpty()) {
        lines.setNull(QStringLiteral("rq0"));
        lines.setNull(QStringLiteral("rq1"));
    } else {
        // Bound as date-times, so the comparison uses the head's stored ksrq and jsrq values
        // unchanged.
        lines.setDateTime(QStringLiteral("rq0"), heads.asDateTime(QStringLiteral("ksrq")));
        lines.setDateTime(QStringLiteral("rq1"), heads.asDateTime(QStringLiteral("jsrq")));
    }
    lines.open();
}

void TFormcwlsdz::DBGridEh1CellClick()
{
    plat::Dataset& heads = *dbhouse->qckhzcx;
    if (!heads.active() || heads.isEmpty())
        return;
    try {
        openLinesOfCurrentHead();
    } catch (const plat::DbError& e) {
        plat::reportFailure(this, e);
    }
}

void TFormcwlsdz::N1Click()
{
    plat::Dataset& lines = *dbhouse->qckmxcx;
    if (!lines.active() || lines.isEmpty())
        return;
    // Taken before the dialog runs; it is used afterwards both to update this line and to find it
    // again.
    const qint64 iid = lines.asInteger(QStringLiteral("iid"));
    TFormxgcwdz dialog(this);
    // The dialog starts from the line's amounts and note. The amounts written back come from its
    // je, yfkje and qkje members, not from re-reading its boxes.
    dialog.Edit1->setText(plat::floatText(lines.asFloat(QStringLiteral("je"))));
    dialog.Edit2->setText(plat::floatText(lines.asFloat(QStringLiteral("yfkje"))));
    dialog.Edit3->setText(plat::floatText(lines.asFloat(QStringLiteral("qkje"))));
    dialog.Edit4->setText(lines.text(QStringLiteral("bzsm")));
    if (dialog.exec() != TFormxgcwdz::ResultYes)
        return;
    try {
        // The commit comes only after the update succeeds; a DbError skips both the commit and the
        // refresh of the grid.
        plat::Transaction transaction(dbhouse->adoacccon);
        plat::Dataset& qup = *dbhouse->qup;
        qup.close();
        qup.setSql(QStringLiteral("update x_cwmxb set je= :je,yfkje= :yfkje,qkje= :qkje,bzsm= :bzsm where iid= :iid "));
        qup.setNumber(QStringLiteral("je"), dialog.je);
        qup.setNumber(QStringLiteral("yfkje"), dialog.yfkje);
        qup.setNumber(QStringLiteral("qkje"), dialog.qkje);
        qup.setText(QStringLiteral("bzsm"), dialog.Edit4->text());
        qup.setInteger(QStringLiteral("iid"), iid);
        qup.execSql();
        transaction.commit();
        // Set before the refresh so that locateIid can put the cursor back on the edited line
        // after the re-read.
        CurrentRowId = iid;
        lines.refresh();
        lines.locateIid(CurrentRowId);
    } catch (const plat::DbError& e) {
        plat::reportFailure(this, e);
    }
}

void TFormcwlsdz::BitBtn21Click()
{
    plat::Dataset& heads = *dbhouse->qckhzcx;
    if (!heads.active() || heads.isEmpty())
        return;
    // The question is asked before the transaction starts, so answering no changes nothing.
    if (!plat::askYesNo(this, QStringLiteral("您确定要删除选择的对账数据吗？")))
        return;
    try {
        plat::Transaction transaction(dbhouse->adoacccon);
        plat::Dataset& qup = *dbhouse->qup;
        qup.close();
        // The lines go first, matched the way openLinesOfCurrentHead matches them, and then the
        // head by its iid; one commit covers both deletes.
        qup.setSql(QStringLiteral("delete from x_cwmxb where khbh= :khbh and ksrq= :rq0 and jsrq= :rq1 "));
        qup.setText(QStringLiteral("khbh"), heads.text(QStringLiteral("khbh")));
        qup.setDateTime(QStringLiteral("rq0"), heads.asDateTime(QStringLiteral("ksrq")));
        qup.setDateTime(QStringLiteral("rq1"), heads.asDateTime(QStringLiteral("jsrq")));
        qup.execSql();
        qup.close();
        qup.setSql(QStringLiteral("delete from x_cwhzb where iid= :iid  "));
        qup.setInteger(QStringLiteral("iid"), heads.asInteger(QStringLiteral("iid")));
        qup.execSql();
        transaction.commit();
        // After the re-read the first head becomes current and its lines are loaded, so the lower
        // grid does not keep the lines of the deleted head.
        heads.refresh();
        heads.first();
        openLinesOfCurrentHead();
    } catch (const plat::DbError& e) {
        plat::reportFailure(this, e);
        return;
    }
    // Reached only when no DbError was raised, since the failure path returns early.
    plat::showInfo(this, QStringLiteral("数据删除成功！"));
}

// The printed lines get one key of their own; the saved lines keep theirs.
QString TFormcwlsdz::btnfh2Click() const
{
    // The key is made from the lines as qckmxcx currently holds them.
    return statementprint::KeyOfRows(*dbhouse->qckmxcx);
}

void TFormcwlsdz::BitBtn13Click()
{
    const plat::Dataset& heads = *dbhouse->qckhzcx;
    // PrintShown receives the writer as a callback, so the print tables are filled with the shown
    // head and lines, under a fresh key, only when PrintShown calls it.
    statementprint::PrintShown(this, heads,
                               [&] { statementprint::WriteSavedPrint(heads, *dbhouse->qckmxcx, btnfh2Click()); });
}
