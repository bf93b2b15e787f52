/*
 * Builds a two-tab profit window over the transport lines in w_ysmxb. The first tab lists one row
 * per order with rounded money sums; the second folds income, cost and profit into one row per
 * plate. Each tab has its own plate/year/month filter row, its own buttons and its own dataset:
 * qhchz feeds the detail grid and qgzhz feeds the summary grid. Each query hides the grid's footer
 * and closes the dataset, then reopens it through openWithFooter. The tab's filter SQL is appended
 * after the fixed plate `like` clause.
 */
#include "clllcx.h"

#include "dbware.h"
#include "decimalsum.h"
#include "gridexport.h"
#include "guard.h"

#include <QHBoxLayout>
#include <QTabWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using forms::amountCol;
using forms::col;
using forms::holding;
using forms::kindCol;
using forms::moneyCol;
using forms::textCol;
using Kind = plat::ContentKind;

namespace {

// One tab: its filter row above its grid.
QWidget* tab(QTabWidget* pages, const QString& caption, QHBoxLayout* row, QWidget* grid)
{
    auto* page = new QWidget(pages);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(row);
    // Stretch factor 1 gives the grid all the spare height, so the filter row keeps its natural
    // size.
    layout->addWidget(grid, 1);
    pages->addTab(page, caption);
    return page;
}

} // namespace

// Both references bind to datasets held by dbhouse, not owned by this window; closeDatasets closes
// them, and clyscx and clysgl use the same qhchz.
TFormclllcx::TFormclllcx(QWidget* parent)
    : plat::ChildWindow(parent), qhchz(*dbhouse->qhchz), qgzhz(*dbhouse->qgzhz)
{
    setObjectName(u"Formclllcx"_s);
    setWindowTitle(u"利润查询统计"_s);
    pg1 = new QTabWidget(this);
    pg1->setObjectName(u"pg1"_s);

    auto* detailRow = new QHBoxLayout;
    m_detail = forms::plateYearMonthRow(this, detailRow, u"车牌号码"_s, {u"Edit1"_s, u"Edit2"_s, u"cbyf"_s}, u"BitBtn7"_s);
    forms::queryButtons(this, detailRow, {u"BitBtn1"_s, u"BitBtn5"_s, u"BitBtn6"_s}, [this] { BitBtn1Click(); },
                     [this] { BitBtn5Click(); });
    dbgrid1 = forms::queryGrid(this, u"dbgrid1"_s, &qhchz,
                            {textCol(u"运输单号"_s, u"djh"_s, u"合计："_s, 130), col(u"年份"_s, u"nf"_s, 50),
                             col(u"月份"_s, u"yf"_s, 50), kindCol(u"车牌号码"_s, u"cphm"_s, Kind::Plate),
                             kindCol(u"发车日期"_s, u"drqc"_s, Kind::Date), moneyCol(u"运费金额"_s, u"yfje"_s),
                             moneyCol(u"装货费用/抹账/破损"_s, u"zhyzje"_s), moneyCol(u"小计收入金额"_s, u"zsrje"_s),
                             moneyCol(u"加油金额"_s, u"jyje"_s), moneyCol(u"其它支出费用"_s, u"qtxhje"_s),
                             moneyCol(u"过路费"_s, u"glje"_s), moneyCol(u"工资金额"_s, u"gzje"_s),
                             moneyCol(u"小计支出金额"_s, u"zzcje"_s), moneyCol(u"本趟利润"_s, u"btllje"_s),
                             kindCol(u"登记日期"_s, u"djrq"_s, Kind::Date)});
    tab(pg1, u"车辆运输利润明细"_s, detailRow, dbgrid1);

    auto* summaryRow = new QHBoxLayout;
    m_summary = forms::plateYearMonthRow(this, summaryRow, u"车牌号码"_s, {u"Edit4"_s, u"Edit5"_s, u"cbyf2"_s}, u"BitBtn8"_s);
    forms::queryButtons(this, summaryRow, {u"BitBtn2"_s, u"BitBtn3"_s, u"BitBtn4"_s}, [this] { BitBtn2Click(); },
                     [this] { BitBtn3Click(); });
    // The aliases expr1001 to expr1003 must match the names given in BitBtn2Click's SQL, or these
    // columns find no field.
    dbgrid2 = forms::queryGrid(this, u"dbgrid2"_s, &qgzhz,
                            {holding(textCol(u"车牌号码"_s, u"cphm"_s, u"合计："_s), Kind::Plate),
                             amountCol(u"收入金额"_s, u"expr1001"_s), amountCol(u"支出金额"_s, u"expr1002"_s),
                             moneyCol(u"利润金额"_s, u"expr1003"_s)});
    tab(pg1, u"利润汇总"_s, summaryRow, dbgrid2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pg1);
}

void TFormclllcx::firstShow()
{
    m_detail.setDefaults();
    m_summary.setDefaults();
    pg1->setCurrentIndex(0);
    // Only the detail tab is queried here, inside plat::guarded; the summary tab stays empty until
    // its own query button is pressed.
    plat::guarded(this, [this] { BitBtn1Click(); });
}

void TFormclllcx::closeDatasets()
{
    // Footers are hidden together with the datasets whose sums they show.
    dbgrid1->setFooterVisible(false);
    dbgrid2->setFooterVisible(false);
    qhchz.close();
    qgzhz.close();
}

void TFormclllcx::BitBtn1Click()
{
    // Reconnecting comes before the dataset is closed and reopened, so the new query runs on a
    // live connection.
    dbhouse->ReconnectIfServerLost();
    dbgrid1->setFooterVisible(false);
    qhchz.close();
    const forms::Filters filters = m_detail.filters();
    // Every column that is not summed is in the group by, so lines that share order, year, month,
    // registration date, plate and departure date become one row. Two such lines of one order give
    // one row whose yfje is their rounded sum. Besides :cphm, filters binds whatever parameters
    // filters.sql() adds.
    forms::openWithFooter(dbgrid1, qhchz,
                       u"select djh,nf,yf,djrq,cphm,drqc,"_s
                           + plat::roundedSumsSql({u"yfje"_s, u"zhyzje"_s, u"zsrje"_s, u"jyje"_s, u"qtxhje"_s, u"glje"_s,
                                                   u"gzje"_s, u"zzcje"_s, u"btllje"_s})
                           + u" from w_ysmxb where cphm like :cphm "_s
                           + filters.sql() + u" group by djh,nf,yf,djrq,cphm,drqc order by djh,cphm "_s,
                       filters);
}

void TFormclllcx::BitBtn2Click()
{
    dbhouse->ReconnectIfServerLost();
    dbgrid2->setFooterVisible(false);
    qgzhz.close();
    const forms::Filters filters = m_summary.filters();
    // Grouped by plate alone: all matched years and months of a plate fold into one row, ordered
    // by plate.
    forms::openWithFooter(dbgrid2, qgzhz,
                       u"select cphm,"_s + plat::roundedSumSql(u"zsrje"_s, u"expr1001"_s) + u","_s
                           + plat::roundedSumSql(u"zzcje"_s, u"expr1002"_s) + u","_s
                           + plat::roundedSumSql(u"btllje"_s, u"expr1003"_s) + u" from w_ysmxb where cphm like :cphm "_s
                           + filters.sql() + u" group by cphm order by cphm "_s,
                       filters);
}

void TFormclllcx::BitBtn5Click()
{
    // The export is skipped when the query returned no rows.
    if (forms::hasRows(qhchz))
        ExportGridToFile(this, dbgrid1);
}

void TFormclllcx::BitBtn3Click()
{
    if (forms::hasRows(qgzhz))
        ExportGridToFile(this, dbgrid2);
}
