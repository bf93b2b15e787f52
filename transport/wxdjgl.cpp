/*
 * Lists repair-order heads from w_wxhzb, filtered by plate, repair dates and repair shop, with the
 * sum of hjje in a status bar. Below the list it shows the parts lines from w_wxmxb of the current
 * head. A query reopens the heads and then the parts of the current row, while a row click
 * remembers that row's iid in CurrentRowId and reloads the parts. New and changed orders go
 * through a modal TFormxzwx, whose saved signal reopens the heads; after a change the list is
 * queried again and returned to the remembered iid. Deleting asks first, then removes the order
 * through DeleteRepair and queries again.
 */
#include "wxdjgl.h"

#include "boxbutton.h"
#include "dbware.h"
#include "entrydialog.h"
#include "fieldtext.h"
#include "guard.h"
#include "likepattern.h"
#include "lookup.h"
#include "messages.h"
#include "querysupport.h"
#include "xlsexport.h"
#include "xzwx.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;
using forms::col;

TFormwxdjgl::TFormwxdjgl(QWidget* parent) : plat::ChildWindow(parent), qwxhz(*dbhouse->qwxhz), qwxmx(*dbhouse->qwxmx)
{
    setObjectName(u"Formwxdjgl"_s);
    setWindowTitle(u"汽车维修管理"_s);
    setTitleButtons(TitleButtons::None);

    auto* box = new QGroupBox(u"查询条件"_s, this);
    Edit1 = forms::lineBox(box, u"Edit1"_s);
    Edit2 = forms::lineBox(box, u"Edit2"_s, 100);
    Edit3 = forms::lineBox(box, u"Edit3"_s, 100);
    Edit4 = forms::lineBox(box, u"Edit4"_s, 150);
    forms::attachVehicleButton(Edit1, u"BitBtn9"_s, nullptr);
    // Picking the start date moves the focus straight to the end date box.
    forms::attachDatePicker(Edit2, u"BitBtn7"_s, [this] { Edit3->setFocus(); });
    forms::attachDatePicker(Edit3, u"BitBtn8"_s);
    forms::attachLookupButton(Edit4, u"BitBtn10"_s, forms::Lookup::RepairShop, u"wxcmc"_s);
    auto* filters = new QHBoxLayout;
    for (const auto& [label, edit] : QList<QPair<QString, QLineEdit*>>{
             {u"车牌号"_s, Edit1}, {u"维修日期从"_s, Edit2}, {u"到"_s, Edit3}, {u"维修厂"_s, Edit4}}) {
        filters->addWidget(new QLabel(label, box));
        filters->addWidget(edit);
    }
    filters->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(forms::makeGuardedButton(this, u"BitBtn1"_s, u"查询"_s, [this] { BitBtn1Click(); }));
    buttons->addWidget(forms::makeGuardedButton(this, u"BitBtn2"_s, u"新增维修"_s, [this] { BitBtn2Click(); }));
    buttons->addWidget(forms::makeGuardedButton(this, u"BitBtn3"_s, u"修改维修"_s, [this] { BitBtn3Click(); }));
    buttons->addWidget(forms::makeGuardedButton(this, u"BitBtn4"_s, u"删除维修"_s, [this] { BitBtn4Click(); }));
    buttons->addWidget(forms::makeGuardedButton(this, u"BitBtn5"_s, u"导出Excel"_s, [this] { BitBtn5Click(); }));
    buttons->addWidget(forms::makeGuardedButton(this, u"BitBtn6"_s, u"返回"_s, [this] { close(); }));
    buttons->addStretch();
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addLayout(filters);
    boxLayout->addLayout(buttons);

    dbgrid1 = forms::queryGrid(this, u"dbgrid1"_s, &qwxhz,
                            {col(u"维修日期"_s, u"drq"_s), col(u"车牌号码"_s, u"cphm"_s), forms::kindCol(u"维修厂名称"_s, u"wxcmc"_s, plat::ContentKind::Name),
                             col(u"维修项目"_s, u"wxxm"_s, 200), forms::amountCol(u"工时费"_s, u"gsje"_s),
                             forms::amountCol(u"配件费"_s, u"pjje"_s), forms::amountCol(u"合计金额"_s, u"hjje"_s), col(u"备注说明"_s, u"bzsm"_s, 150)});
    // Each row click runs dbgrid1CellClick under plat::guarded.
    connect(dbgrid1, &plat::ListGrid::rowClicked, this, [this] { plat::guarded(this, [this] { dbgrid1CellClick(); }); });

    auto* status = new QStatusBar(this);
    status->setObjectName(u"sb1"_s);
    status->setSizeGripEnabled(false);
    auto* caption = new QLabel(u"合计维修金额"_s, status);
    caption->setFixedWidth(160);
    caption->setAlignment(Qt::AlignCenter);
    m_total = new QLabel(status);
    m_total->setFixedWidth(200);
    plat::setBoxContent(m_total, plat::ContentKind::Money);
    status->addWidget(caption);
    status->addWidget(m_total);

    auto* parts = new QGroupBox(u"维修明细查询"_s, this);
    DBGridEh1 = forms::queryGrid(parts, u"DBGridEh1"_s, &qwxmx,
                              {col(u"配件名称"_s, u"pjmc"_s, 150), col(u"规格"_s, u"pjgg"_s), col(u"单位"_s, u"dw"_s, 60),
                               col(u"数量"_s, u"sl"_s, 70), col(u"单价"_s, u"dj"_s, 80), forms::amountCol(u"金额"_s, u"je"_s),
                               forms::kindCol(u"供应商名称"_s, u"gysmc"_s, plat::ContentKind::Name), col(u"备注说明"_s, u"bzsm"_s, 150)});
    DBGridEh1->setFindEnabled(false);
    auto* partsLayout = new QVBoxLayout(parts);
    partsLayout->addWidget(DBGridEh1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(dbgrid1, 3);
    layout->addWidget(status);
    layout->addWidget(parts, 2);
}

QString TFormwxdjgl::totalText() const
{
    return m_total->text();
}

void TFormwxdjgl::firstShow()
{
    Edit1->clear();
    Edit4->clear();
    // Plate and shop boxes are cleared, so only the date span set by forms::showRecentDays carries
    // a user value at the first query.
    forms::showRecentDays(Edit2, Edit3);
    plat::guarded(this, [this] { BitBtn1Click(); });
}

void TFormwxdjgl::closeDatasets()
{
    qwxhz.close();
    qwxmx.close();
}

void TFormwxdjgl::BitBtn1Click()
{
    dbhouse->ReconnectIfServerLost();
    qwxhz.close();
    forms::Filters filters;
    // The plate is always bound to :cphm, which the from clause already names, so it adds no
    // clause text; an empty box still binds a pattern.
    filters.add(QString(), u"cphm"_s, plat::likeContains(Edit1->text()));
    filters.addDate(Edit2, u" and drq>= :rq0 "_s, u"rq0"_s, u"维修日期不是有效的日期！"_s);
    filters.addDate(Edit3, u" and drq<= :rq1 "_s, u"rq1"_s, u"维修日期不是有效的日期！"_s);
    // Unlike the plate, the repair-shop clause is added only when its box has text.
    if (!Edit4->text().isEmpty())
        filters.add(u" and wxcmc like :wxcmc "_s, u"wxcmc"_s, plat::likeContains(Edit4->text()));
    const QString from = u" from w_wxhzb where cphm like :cphm "_s;
    // The list and sum(hjje) use the same from clause and filters, so the total covers exactly the
    // listed orders.
    const QList<double> totals = forms::openListWithTotals(dbgrid1, qwxhz, u"select *"_s + from, u" order by djh"_s,
                                                        u"select sum(hjje) as expr1001 "_s + from, filters);
    plat::setBoxNumber(m_total, totals.at(0));
    // The parts always follow whatever row the reopened list is on.
    showParts();
}

void TFormwxdjgl::showParts()
{
    qwxmx.close();
    // Parts are matched by the head's djh, not its iid, and shown in iid order, which is their
    // entry order.
    qwxmx.setSql(u"select * from w_wxmxb where djh= :djh order by iid "_s);
    qwxmx.setText(u"djh"_s, qwxhz.text(u"djh"_s));
    qwxmx.open();
}

void TFormwxdjgl::dbgrid1CellClick()
{
    // With no row there is nothing to show, and CurrentRowId keeps its earlier value.
    if (!forms::hasRows(qwxhz))
        return;
    // CurrentRowId is the row BitBtn3Click tries to return to after a change.
    CurrentRowId = qwxhz.asInteger(u"iid"_s);
    showParts();
}

void TFormwxdjgl::reopenHeads()
{
    // The list's last statement and parameters; the total and the parts follow at the next 查询.
    qwxhz.close();
    qwxhz.open();
    qwxhz.last();
}

void TFormwxdjgl::BitBtn2Click()
{
    // The dialog is owned here and destroyed when this method returns; exec blocks until the
    // dialog is closed.
    auto editor = std::make_unique<TFormxzwx>(this);
    connect(editor.get(), &TFormxzwx::saved, this, [this] { plat::guarded(this, [this] { reopenHeads(); }); });
    editor->BitBtn1Click();
    editor->exec();
}

void TFormwxdjgl::BitBtn3Click()
{
    if (!forms::hasRows(qwxhz))
        return;
    // The head is copied before the dialog opens, so the saved signal's reopening of qwxhz cannot
    // change what the dialog edits.
    const RepairHead stored = StoredRepairHead(qwxhz);
    {
        // The inner scope destroys the dialog before the list is queried again.
        auto editor = std::make_unique<TFormxzwx>(this);
        connect(editor.get(), &TFormxzwx::saved, this, [this] { plat::guarded(this, [this] { reopenHeads(); }); });
        editor->LoadOrder(stored);
        editor->exec();
    }
    // The query runs again with the current filters even when the dialog was closed without
    // saving.
    BitBtn1Click();
    // The save stored the order anew, under a new iid: the list then stays on its first row.
    dbgrid1->locateIid(CurrentRowId);
}

void TFormwxdjgl::BitBtn4Click()
{
    // A closed or empty list has nothing to delete.
    if (!qwxhz.active() || qwxhz.isEmpty())
        return;
    if (!plat::askYesNo(this, u"您确定要删除你选择的这条记录吗？"_s))
        return;
    dbhouse->ReconnectIfServerLost();
    // The order is deleted by its djh, together with its lines.
    DeleteRepair(qwxhz.text(u"djh"_s));
    BitBtn1Click();
}

void TFormwxdjgl::BitBtn5Click()
{
    if (forms::hasRows(qwxhz))
        ExportToXls(&qwxhz, dbgrid1);
}
