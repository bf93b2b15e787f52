// 运输应收款管理: the transport orders with what was received and what is outstanding.
#include "ysyskgl.h"

#include "boxbutton.h"
#include "clock.h"
#include "contentkind.h"
#include "dberror.h"
#include "dbware.h"
#include "entrydialog.h"
#include "fieldtext.h"
#include "gridexport.h"
#include "guard.h"
#include "ledger.h"
#include "messages.h"
#include "querysupport.h"
#include "xlsexport.h"
#include "xzysk.h"
#include "ysline.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;
using forms::amountCol;
using forms::col;
using forms::kindCol;
using forms::moneyCol;
using Kind = plat::ContentKind;

namespace {

// The year column is built as a text column that is also given 合计：, then has its content kind
// switched to Year. The three money columns are the transport amount, the part received and the
// part still outstanding; the query's payment-state filter reads the last of these (wskje).
QList<plat::GridColumn> orderColumns()
{
    plat::GridColumn year = forms::textCol(u"年份"_s, u"nf"_s, u"合计："_s, 60);
    year.content = plat::ContentKind::Year;
    return {year,
            col(u"月份"_s, u"yf"_s, 50),
            kindCol(u"发车日期"_s, u"drqc"_s, Kind::Date),
            kindCol(u"客户名称"_s, u"khmc"_s, Kind::Name),
            kindCol(u"车牌号码"_s, u"cphm"_s, Kind::Plate),
            kindCol(u"装货地点"_s, u"zhdd"_s, Kind::Address),
            kindCol(u"卸货地点"_s, u"xhdd"_s, Kind::Address),
            kindCol(u"货物名称"_s, u"hwmc"_s, Kind::Name),
            moneyCol(u"运输金额"_s, u"srje"_s),
            moneyCol(u"已收款金额"_s, u"yskje"_s),
            moneyCol(u"未收款金额"_s, u"wskje"_s),
            kindCol(u"其它说明"_s, u"qtsm"_s, Kind::Note),
            kindCol(u"登记日期"_s, u"djrq"_s, Kind::Date),
            col(u"运输单号"_s, u"djh"_s, 130)};
}

// These are the receipts of dd_hkb. The plate column reads the field khbh, and qkdh is the order
// number that openReceipts matches against the clicked order's djh.
QList<plat::GridColumn> receiptColumns()
{
    return {col(u"自动编号"_s, u"zddh"_s, 130),
            kindCol(u"客户名称"_s, u"khmc"_s, Kind::Name),
            kindCol(u"车牌号码"_s, u"khbh"_s, Kind::Plate),
            col(u"摘要"_s, u"zy"_s, 140),
            amountCol(u"收款金额"_s, u"hkje"_s),
            kindCol(u"日期"_s, u"djrq"_s, Kind::Date),
            kindCol(u"备注"_s, u"bzsm"_s, Kind::Note),
            col(u"运输单号"_s, u"qkdh"_s, 130)};
}

// The lines of the clicked order, without sums; the distance is titled as a difference.
QList<plat::GridColumn> orderLineColumns()
{
    // The order number djh leads, followed by the columns TripLineTable lists. Only gls is
    // retitled, as 公里差数. With Sums::None the lines grid carries no sums, which is why its footer
    // is kept hidden.
    QList<forms::Shown> shown{u"djh"_s};
    for (const forms::Shown& column : TripLineTable().listed())
        shown << (column.name == u"gls"_s ? forms::Shown(column.name, u"公里差数"_s) : column);
    return TripLineTable().grid(shown, forms::DocTable::Sums::None);
}

} // namespace

// The three dataset members are references to datasets held by dbhouse, not copies: qhchz holds
// the orders, qskmx the receipts and qhcmx the order lines. The filters go on top, and the orders
// take three parts of the height to the lower tabs' two.
TFormysyskgl::TFormysyskgl(QWidget* parent)
    : plat::ChildWindow(parent), qhchz(*dbhouse->qhchz), qskmx(*dbhouse->qskmx), qhcmx(*dbhouse->qhcmx)
{
    setObjectName(u"Formysyskgl"_s);
    setWindowTitle(u"运输应收款管理"_s);

    auto* orders = new QGroupBox(u"运输单汇总记录"_s, this);
    dbgrid1 = forms::queryGrid(orders, u"dbgrid1"_s, &qhchz, orderColumns());
    dbgrid1->setFindEnabled(false);
    // Only a click with the mouse makes an order the clicked one: moving through the list with
    // the keys leaves the lower lists where they are.
    connect(dbgrid1, &plat::ListGrid::rowClicked, this,
            [this](int row) { plat::guarded(this, [this, row] { dbgrid1CellClick(row); }); });
    auto* ordersLayout = new QVBoxLayout(orders);
    ordersLayout->addWidget(dbgrid1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildFilters());
    layout->addWidget(orders, 3);
    layout->addWidget(buildLowerTabs(), 2);
}

// The plate, year and month boxes come from plateYearMonthRow and are also kept as Edit1, Edit3
// and cbyf. m_plateYearMonth later supplies their defaults and their SQL filters.
QWidget* TFormysyskgl::buildFilters()
{
    auto* box = new QGroupBox(u"查询条件"_s, this);
    auto* boxes = new QHBoxLayout;
    m_plateYearMonth =
        forms::plateYearMonthRow(box, boxes, u"车牌号"_s, {u"Edit1"_s, u"Edit3"_s, u"cbyf"_s}, u"BitBtn9"_s);
    Edit1 = m_plateYearMonth.plate;
    Edit3 = m_plateYearMonth.year;
    cbyf = m_plateYearMonth.month;
    cbyf->setMaxVisibleItems(15);
    Edit6 = forms::lineBox(box, u"Edit6"_s, 160);
    plat::setBoxContent(Edit6, plat::ContentKind::Name);
    boxes->addWidget(new QLabel(u"客户名称"_s, box));
    boxes->addWidget(Edit6);
    boxes->addStretch();
    rbb1 = new QRadioButton(u"所有"_s, box);
    rbb1->setObjectName(u"rbb1"_s);
    rbb1->setChecked(true);
    rbb2 = new QRadioButton(u"已收清"_s, box);
    rbb2->setObjectName(u"rbb2"_s);
    rbb3 = new QRadioButton(u"未收清"_s, box);
    rbb3->setObjectName(u"rbb3"_s);
    // BitBtn1 has to exist before attachCustomerButton runs, because the button is handed to it.
    BitBtn1 = forms::makeGuardedButton(this, u"BitBtn1"_s, u"查询"_s, [this] { BitBtn1Click(); });
    forms::attachCustomerButton(Edit6, u"BitBtn4"_s, BitBtn1);

    // The date range is kept but not shown; the query does not read it.
    auto* range = new QWidget(box);
    Edit2 = forms::lineBox(range, u"Edit2"_s, 100);
    Edit4 = forms::lineBox(range, u"Edit4"_s, 100);
    // After a day is picked, the focus moves on: from Edit2 to Edit4, and from Edit4 to the
    // customer box.
    forms::attachDatePicker(Edit2, u"BitBtn2"_s, [this] { Edit4->setFocus(); });
    forms::attachDatePicker(Edit4, u"BitBtn3"_s, [this] { Edit6->setFocus(); });
    auto* rangeRow = new QHBoxLayout(range);
    auto* from = new QLabel(u"日期从"_s, range);
    from->setObjectName(u"Label3"_s);
    auto* to = new QLabel(u"到"_s, range);
    to->setObjectName(u"Label4"_s);
    rangeRow->addWidget(from);
    rangeRow->addWidget(Edit2);
    rangeRow->addWidget(to);
    rangeRow->addWidget(Edit4);
    range->hide();

    auto* states = new QHBoxLayout;
    states->addWidget(rbb1);
    states->addWidget(rbb2);
    states->addWidget(rbb3);
    states->addSpacing(20);
    states->addWidget(BitBtn1);
    states->addWidget(forms::makeGuardedButton(this, u"BitBtn5"_s, u"导出运输汇总到Excel"_s, [this] { BitBtn5Click(); }));
    states->addWidget(forms::makeGuardedButton(this, u"BitBtn6"_s, u"返回"_s, [this] { close(); }));
    states->addStretch();
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addLayout(boxes);
    boxLayout->addLayout(states);
    boxLayout->addWidget(range);
    return box;
}

// Tab index 0 must stay the receipts and index 1 the lines, because refreshLowerTab chooses what
// to open by index.
QWidget* TFormysyskgl::buildLowerTabs()
{
    pgg1 = new QTabWidget(this);
    pgg1->setObjectName(u"pgg1"_s);

    auto* receipts = new QWidget(pgg1);
    receipts->setObjectName(u"TabSheet1"_s);
    dbgrid2 = forms::queryGrid(receipts, u"dbgrid2"_s, &qskmx, receiptColumns());
    dbgrid2->setFindEnabled(false);
    auto* hint = new QLabel(u"提示：先选择上面一条运输记录再点“新增收款”按钮！"_s, receipts);
    hint->setStyleSheet(u"color: red;"_s);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(hint);
    buttons->addStretch();
    buttons->addWidget(forms::makeGuardedButton(this, u"spSkinButton9"_s, u"新增单个收款"_s, [this] { spSkinButton9Click(); }));
    buttons->addWidget(forms::makeGuardedButton(this, u"spSkinButton10"_s, u"删除收款"_s, [this] { spSkinButton10Click(); }));
    buttons->addWidget(forms::makeGuardedButton(this, u"spSkinButton11"_s, u"导出收款"_s, [this] { spSkinButton11Click(); }));
    auto* receiptsLayout = new QVBoxLayout(receipts);
    receiptsLayout->addWidget(dbgrid2);
    receiptsLayout->addLayout(buttons);

    auto* lines = new QWidget(pgg1);
    lines->setObjectName(u"TabSheet2"_s);
    dbgrid3 = forms::queryGrid(lines, u"dbgrid3"_s, &qhcmx, orderLineColumns());
    dbgrid3->setFindEnabled(false);
    auto* linesLayout = new QVBoxLayout(lines);
    linesLayout->addWidget(dbgrid3);

    pgg1->addTab(receipts, u"应收款记录"_s);
    pgg1->addTab(lines, u"运输明细记录"_s);
    // Switching tabs reloads the newly shown tab for the current order, so a tab that was hidden
    // never shows stale rows.
    connect(pgg1, &QTabWidget::currentChanged, this, [this] { plat::guarded(this, [this] { pgg1Change(); }); });
    return pgg1;
}

// The hidden range is set from 365 days ago to today. The first query runs inside plat::guarded,
// so opening the window goes through the same guard as the buttons.
void TFormysyskgl::firstShow()
{
    Edit2->setText(plat::dateText(plat::today().addDays(-365)));
    Edit4->setText(plat::dateText(plat::today()));
    m_plateYearMonth.setDefaults();
    Edit6->clear();
    dbgrid3->setFooterVisible(false);
    plat::guarded(this, [this] { BitBtn1Click(); });
}

// The footers are hidden before their datasets close.
void TFormysyskgl::closeDatasets()
{
    dbgrid3->setFooterVisible(false);
    dbgrid1->setFooterVisible(false);
    qhchz.close();
    qhcmx.close();
    qskmx.close();
}

// The SQL always begins with the plate condition; the customer is matched exactly. 已收清 keeps the
// orders with wskje <= 0, which includes overpaid ones, 未收清 keeps those with wskje > 0, and 所有
// adds nothing. For example, 未收清 with a customer typed gives "... cphm like :cphm and khmc= :khmc
// and wskje> :wskje order by djh,iid". The lower tab then follows the first order.
void TFormysyskgl::BitBtn1Click()
{
    dbhouse->ReconnectIfServerLost();
    dbgrid1->setFooterVisible(false);
    qhchz.close();
    forms::Filters filters = m_plateYearMonth.filters();
    if (!Edit6->text().isEmpty())
        filters.add(u" and khmc= :khmc "_s, u"khmc"_s, Edit6->text());
    if (rbb2->isChecked())
        filters.add(u" and wskje<= :wskje "_s, u"wskje"_s, 0.0);
    else if (rbb3->isChecked())
        filters.add(u" and wskje> :wskje "_s, u"wskje"_s, 0.0);
    forms::openWithFooter(dbgrid1, qhchz, u"select * from w_yshzb where cphm like :cphm "_s + filters.sql() + u" order by djh,iid "_s,
                       filters);
    qhchz.first();
    refreshLowerTab();
}

// Only the visible tab is loaded. The other one keeps its old rows until a tab change reloads it.
void TFormysyskgl::refreshLowerTab()
{
    if (pgg1->currentIndex() == 0)
        openReceipts();
    else
        openLines();
}

// Without an order there is nothing to show below: a list of the receipts that name no order
// at all would only mislead.
void TFormysyskgl::openReceipts()
{
    qskmx.close();
    if (!forms::hasRows(qhchz))
        return;
    qskmx.setSql(u"select * from dd_hkb where qkdh= :qkdh order by iid "_s);
    qskmx.setText(u"qkdh"_s, qhchz.text(u"djh"_s));
    qskmx.open();
}

// Works like openReceipts, except that the lines are matched on djh.
void TFormysyskgl::openLines()
{
    qhcmx.close();
    if (!forms::hasRows(qhchz))
        return;
    qhcmx.setSql(u"select * from w_ysmxb where djh= :djh order by iid "_s);
    qhcmx.setText(u"djh"_s, qhchz.text(u"djh"_s));
    qhcmx.open();
}

// A negative row is ignored. The clicked order's number is remembered in CurrentOrderNumber so
// that reopenOrders can come back to it after a re-read.
void TFormysyskgl::dbgrid1CellClick(int datasetRow)
{
    if (!forms::hasRows(qhchz) || datasetRow < 0)
        return;
    qhchz.moveTo(datasetRow);
    CurrentOrderNumber = qhchz.text(u"djh"_s);
    refreshLowerTab();
}

void TFormysyskgl::pgg1Change()
{
    refreshLowerTab();
}

// The footer is hidden while the rows are read again and shown once they are in.
void TFormysyskgl::reopenOrders()
{
    dbgrid1->setFooterVisible(false);
    qhchz.refresh();
    dbgrid1->setFooterVisible(true);
    // The first order whose number begins with the one last clicked, letter case ignored; when
    // none was clicked yet, the first order.
    const int field = qhchz.fieldIndex(u"djh"_s);
    // startsWith with an empty CurrentOrderNumber matches row 0, so an order list that was never
    // clicked lands on its first order. When no row matches, the position stays wherever refresh
    // left it.
    QString scratch;
    for (int row = 0; row < qhchz.recordCount(); ++row)
        if (qhchz.textView(row, field, scratch).startsWith(CurrentOrderNumber, Qt::CaseInsensitive)) {
            qhchz.moveTo(row);
            return;
        }
}

// Booking needs an order, because the dialog is filled from the current qhchz row. The inner block
// destroys the dialog before the lists are read again. On a failure the dialog is dropped first,
// then the re-read runs under guarded, so a second error cannot replace the first, and the
// original exception is rethrown.
void TFormysyskgl::spSkinButton9Click()
{
    if (!forms::hasRows(qhchz))
        return;
    {
        // The list is read again whatever the dialog did, also when it failed.
        std::unique_ptr<TFormxzysk> dialog;
        try {
            dialog = std::make_unique<TFormxzysk>(this);
            dialog->fillFromOrder(qhchz);
            dialog->exec();
        } catch (...) {
            dialog.reset();
            plat::guarded(this, [this] {
                reopenOrders();
                openReceipts();
            });
            throw;
        }
    }
    reopenOrders();
    openReceipts();
}

// zddh and iid are read before the question is asked. After the deletion the orders are read again
// so their received and outstanding sums show the change.
void TFormysyskgl::spSkinButton10Click()
{
    if (!forms::hasRows(qskmx))
        return;
    const QString zddh = qskmx.text(u"zddh"_s);
    const qint64 iid = qskmx.asInteger(u"iid"_s);
    if (!plat::askYesNo(this, u"您确定要删除自动单号为："_s + zddh + u"收款记录吗？"_s))
        return;
    ledger::DeleteFromReceivables(iid);
    reopenOrders();
    // A database error while reopening the receipts is swallowed here, since the deletion itself
    // has already gone through.
    try {
        openReceipts();
    } catch (const plat::DbError&) {
        // The receipt is gone; the list shows again at the next click.
    }
}

// Export runs only when there are orders; an empty list exports nothing.
void TFormysyskgl::BitBtn5Click()
{
    if (forms::hasRows(qhchz))
        ExportGridToFile(this, dbgrid1);
}

// The receipts are exported only when there are any.
void TFormysyskgl::spSkinButton11Click()
{
    if (forms::hasRows(qskmx))
        ExportToXls(&qskmx, dbgrid2);
}
