/*
 * Shows the wages booked in w_yshzb for a plate, year and month on two tabs. One tab lists each
 * booking with its gzje; the other sums gzje per plate. Each tab's status bar shows sum(gzje) for
 * the same filters. Both queries go through run, which closes the tab's dataset, takes the filters
 * from that tab's own plate/year/month boxes and opens the list together with its total. The
 * export buttons write a tab's list to a spreadsheet only when it has rows, and the first show
 * sets both rows of boxes to their defaults and runs the detail query once.
 */
#include "sjgzcx.h"

#include "contentkind.h"
#include "dbware.h"
#include "decimalsum.h"
#include "fieldtext.h"
#include "guard.h"
#include "xlsexport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using forms::amountCol;
using forms::col;
using forms::kindCol;
using Kind = plat::ContentKind;

namespace {

// One tab: its filter row, its grid and its status bar "合计工资金额"; returns the total's panel.
QLabel* tab(QTabWidget* pages, const QString& caption, QHBoxLayout* row, QWidget* grid, const QString& statusName)
{
    auto* page = new QWidget(pages);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(row);
    layout->addWidget(grid, 1);
    auto* status = new QStatusBar(page);
    status->setObjectName(statusName);
    status->setSizeGripEnabled(false);
    auto* label = new QLabel(u"合计工资金额"_s, status);
    label->setFixedWidth(160);
    label->setAlignment(Qt::AlignCenter);
    auto* total = new QLabel(status);
    total->setFixedWidth(200);
    // The total panel is given the Money content kind before run writes any number into it.
    plat::setBoxContent(total, plat::ContentKind::Money);
    status->addWidget(label);
    status->addWidget(total);
    layout->addWidget(status);
    // Tabs take the order of these calls, so the detail tab is index 0, the one firstShow selects.
    pages->addTab(page, caption);
    return total;
}

} // namespace

TFormsjgzcx::TFormsjgzcx(QWidget* parent)
    : plat::ChildWindow(parent), qhchz(*dbhouse->qhchz), qgzhz(*dbhouse->qgzhz)
{
    setObjectName(u"Formsjgzcx"_s);
    setWindowTitle(u"按车牌号查询工资"_s);
    pg1 = new QTabWidget(this);
    pg1->setObjectName(u"pg1"_s);

    auto* detailRow = new QHBoxLayout;
    // The detail and summary tabs each own a separate set of boxes, so their filters never affect
    // each other.
    m_detail = forms::plateYearMonthRow(this, detailRow, u"车牌号码"_s, {u"Edit1"_s, u"Edit2"_s, u"cbyf"_s}, u"BitBtn7"_s);
    forms::queryButtons(this, detailRow, {u"BitBtn1"_s, u"BitBtn5"_s, u"BitBtn6"_s}, [this] { BitBtn1Click(); },
                     [this] { BitBtn5Click(); });
    dbgrid1 = forms::queryGrid(this, u"dbgrid1"_s, &qhchz,
                            {col(u"年份"_s, u"nf"_s, 50), col(u"月份"_s, u"yf"_s, 50), kindCol(u"车牌号码"_s, u"cphm"_s, Kind::Plate),
                             kindCol(u"装货地点"_s, u"zhdd"_s, Kind::Address), kindCol(u"卸货地点"_s, u"xhdd"_s, Kind::Address),
                             amountCol(u"工资金额"_s, u"gzje"_s), kindCol(u"登记日期"_s, u"djrq"_s, Kind::Date), col(u"备注"_s, u"qtsm"_s, 200)});
    m_detailTotal = tab(pg1, u"工资明细"_s, detailRow, dbgrid1, u"sb1"_s);

    auto* summaryRow = new QHBoxLayout;
    m_summary = forms::plateYearMonthRow(this, summaryRow, u"车牌号码"_s, {u"Edit4"_s, u"Edit5"_s, u"cbyf2"_s}, u"BitBtn8"_s);
    forms::queryButtons(this, summaryRow, {u"BitBtn2"_s, u"BitBtn3"_s, u"BitBtn4"_s}, [this] { BitBtn2Click(); },
                     [this] { BitBtn3Click(); });
    // The amount column reads expr1001, the alias BitBtn2Click gives the per-plate sum; renaming
    // one without the other leaves the column empty.
    DBGridEh1 = forms::queryGrid(this, u"DBGridEh1"_s, &qgzhz, {kindCol(u"车牌号码"_s, u"cphm"_s, Kind::Plate), amountCol(u"工资金额"_s, u"expr1001"_s)});
    m_summaryTotal = tab(pg1, u"工资汇总"_s, summaryRow, DBGridEh1, u"sb2"_s);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pg1);
}

QString TFormsjgzcx::detailTotal() const
{
    return m_detailTotal->text();
}

QString TFormsjgzcx::summaryTotal() const
{
    return m_summaryTotal->text();
}

void TFormsjgzcx::firstShow()
{
    m_detail.setDefaults();
    m_summary.setDefaults();
    pg1->setCurrentIndex(0);
    // Only the detail query runs at the first show, under plat::guarded; the summary tab stays
    // unopened until its own 查询.
    plat::guarded(this, [this] { BitBtn1Click(); });
}

void TFormsjgzcx::closeDatasets()
{
    qhchz.close();
    qgzhz.close();
}

void TFormsjgzcx::run(plat::Dataset& list, plat::ListGrid* grid, const forms::PlateYearMonth& boxes, const QString& head,
                      const QString& tail, QLabel* total)
{
    dbhouse->ReconnectIfServerLost();
    list.close();
    const forms::Filters filters = boxes.filters();
    // The list and the total share this from clause and the same filters, so the status bar's sum
    // covers exactly the listed rows.
    const QString from = u" from w_yshzb where cphm like :cphm "_s;
    const QList<double> totals =
        forms::openListWithTotals(grid, list, head + from, tail, u"select sum(gzje) as expr1001"_s + from, filters);
    // Only the first total is read, since a single total select is passed.
    plat::setBoxNumber(total, totals.at(0));
}

void TFormsjgzcx::BitBtn1Click()
{
    run(qhchz, dbgrid1, m_detail, u"select * "_s, u" order by cphm,djh "_s, m_detailTotal);
}

void TFormsjgzcx::BitBtn2Click()
{
    // The per-plate amounts come from plat::roundedSumSql under expr1001, while the status bar
    // still gets the plain sum(gzje) built in run.
    run(qgzhz, DBGridEh1, m_summary, u"select cphm,"_s + plat::roundedSumSql(u"gzje"_s, u"expr1001"_s),
        u" group by cphm order by cphm "_s, m_summaryTotal);
}

void TFormsjgzcx::BitBtn5Click()
{
    // Nothing is exported from a closed or empty list.
    if (forms::hasRows(qhchz))
        ExportToXls(&qhchz, dbgrid1);
}

void TFormsjgzcx::BitBtn3Click()
{
    if (forms::hasRows(qgzhz))
        ExportToXls(&qgzhz, DBGridEh1);
}
