/*
 * Rebuilds and shows a whole-trip statistics table, x_clmttjb, held on the workstation connection
 * bdado. RebuildTripStatistics queries w_ysmxb grouped by zdjh, year, month, plate and
 * registration date. It copies every result row into a BatchRows buffer and closes the server
 * dataset. Only then, in one transaction, does it delete the local table and insert the buffer.
 * The window's query button disables input, feeds the progress bar through the callback and then
 * shows x_clmttjb through qmttj; opening the window only shows the stored table.
 */
#include "clmttj.h"

#include "batchwrite.h"
#include "dbware.h"
#include "decimalsum.h"
#include "entrydialog.h"
#include "gridexport.h"
#include "guard.h"
#include "progress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using forms::amountCol;
using forms::col;
using forms::kindCol;
using forms::moneyCol;
using forms::textCol;
using Kind = plat::ContentKind;

int RebuildTripStatistics(const forms::Filters& filters, const std::function<void(int, int)>& progress)
{
    // The server answers first; the local result is touched only after that. Plates within a
    // trip are ordered too, so the same data gives the same rows in the same order.
    plat::Dataset& qcx = *dbhouse->qcx;
    qcx.close();
    static const QStringList sums = {u"yfje"_s, u"zhyzje"_s, u"zsrje"_s, u"jyje"_s,
                                     u"qtxhje"_s, u"glje"_s, u"btllje"_s, u"gzje"_s};
    // The select list, the BatchColumn list below and the values per row all use the names in
    // sums, so adding a sum means adding it to sums only.
    qcx.setSql(u"select zdjh,nf,yf,cphm,djrq,"_s + plat::roundedSumsSql(sums) + u" from w_ysmxb where cphm like :cphm "_s
               + filters.sql() + u" group by zdjh,nf,yf,cphm,djrq order by zdjh,nf,yf,djrq,cphm"_s);
    // Parameters are bound after setSql, once the statement that declares them is set.
    filters.bind(qcx);
    qcx.open();

    // The key columns are typed for the batch insert; nf and yf are Integer, so the loop converts
    // them with toLongLong.
    QList<plat::BatchColumn> columns = {{u"zdjh"_s, plat::BatchType::Text},
                                        {u"nf"_s, plat::BatchType::Integer},
                                        {u"yf"_s, plat::BatchType::Integer},
                                        {u"djrq"_s, plat::BatchType::DateTime},
                                        {u"cphm"_s, plat::BatchType::Text}};
    for (const QString& s : sums)
        columns.append({s, plat::BatchType::Number});
    plat::BatchRows rows(columns);
    const int total = qcx.recordCount();
    // Field indexes are looked up once here, not once per row inside the loop.
    const int zdjh = qcx.fieldIndex(u"zdjh"_s), nf = qcx.fieldIndex(u"nf"_s), yf = qcx.fieldIndex(u"yf"_s),
              djrq = qcx.fieldIndex(u"djrq"_s), cphm = qcx.fieldIndex(u"cphm"_s);
    QVector<int> sumFields;
    for (const QString& s : sums)
        sumFields << qcx.fieldIndex(s);
    for (int r = 0; r < total; ++r) {
        // The count passed is 1-based: with 250 rows the calls run from (1, 250) to (250, 250).
        // When the result is empty, progress is never called.
        if (progress)
            progress(r + 1, total);
        plat::ColumnValues values = {{u"zdjh"_s, qcx.textAt(r, zdjh)},
                                     {u"nf"_s, qcx.valueRef(r, nf).toLongLong()},
                                     {u"yf"_s, qcx.valueRef(r, yf).toLongLong()},
                                     {u"djrq"_s, qcx.valueRef(r, djrq)},
                                     {u"cphm"_s, qcx.textAt(r, cphm)}};
        for (int s = 0; s < sums.size(); ++s)
            values.append({sums.at(s), qcx.valueRef(r, sumFields.at(s)).toDouble()}); // an empty sum is 0
        rows.appendByName(values);
    }
    // The server dataset is closed before the local transaction starts; everything written comes
    // from rows.
    qcx.close();

    // The delete and the insert share this transaction. Commit is the last step, so an exception
    // from either one never reaches it.
    plat::Transaction transaction(dbhouse->bdado);
    dbhouse->qupbd->execSql(u"delete from x_clmttjb"_s);
    plat::insertRows(dbhouse->bdado, u"x_clmttjb"_s, rows);
    transaction.commit();
    // This is the number of server rows read, which equals the number of rows appended and
    // inserted.
    return total;
}

TFormclmttj::TFormclmttj(QWidget* parent) : plat::ChildWindow(parent), qmttj(*dbhouse->qmttj)
{
    setObjectName(u"Formclmttj"_s);
    setWindowTitle(u"车辆整趟费用情况查询"_s);
    auto* row = new QHBoxLayout;
    m_boxes = forms::plateYearMonthRow(this, row, u"车牌号"_s, {u"Edit1"_s, u"Edit2"_s, u"cbyf"_s}, QString());
    // The plate is typed: its button stays hidden and does nothing.
    auto* bitBtn9 = new QPushButton(u">>>"_s, this);
    bitBtn9->setObjectName(u"BitBtn9"_s);
    bitBtn9->hide();
    row->addWidget(forms::makeGuardedButton(this, u"BitBtn1"_s, u"查询"_s, [this] { BitBtn1Click(); }));
    row->addWidget(forms::makeGuardedButton(this, u"BitBtn5"_s, u"导出Excel"_s, [this] { BitBtn5Click(); }));
    row->addWidget(forms::makeGuardedButton(this, u"BitBtn6"_s, u"返回"_s, [this] { close(); }));
    auto* hint = new QLabel(u"提示：要查询数据请先点击查询按钮！"_s, this);
    hint->setStyleSheet(u"color: red;"_s);
    row->addWidget(hint);
    row->addStretch();
    pg1 = new QProgressBar(this);
    pg1->setObjectName(u"pg1"_s);
    pg1->setTextVisible(false);
    dbgrid1 = forms::queryGrid(this, u"dbgrid1"_s, &qmttj,
                            {textCol(u"年份"_s, u"nf"_s, u"合计："_s, 60), col(u"月份"_s, u"yf"_s, 50),
                             kindCol(u"登记日期"_s, u"djrq"_s, Kind::Date), kindCol(u"车牌号"_s, u"cphm"_s, Kind::Plate),
                             moneyCol(u"运费金额"_s, u"yfje"_s), moneyCol(u"装货费用/抹账/破损"_s, u"zhyzje"_s),
                             amountCol(u"收入金额"_s, u"zsrje"_s), moneyCol(u"加油费"_s, u"jyje"_s),
                             moneyCol(u"其他金额"_s, u"qtxhje"_s), moneyCol(u"过路费ETC"_s, u"glje"_s),
                             amountCol(u"司机工资"_s, u"gzje"_s), moneyCol(u"本趟利润"_s, u"btllje"_s), col(u"整趟单号(自动生成)"_s, u"zdjh"_s, 130)});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(pg1);
    layout->addWidget(dbgrid1, 1);
}

void TFormclmttj::showResult()
{
    forms::openWithFooter(dbgrid1, qmttj, u"select * from x_clmttjb order by iid "_s, {});
}

void TFormclmttj::firstShow()
{
    // The result of the last run on this workstation; nothing is queried.
    m_boxes.setDefaults();
    plat::guarded(this, [this] { showResult(); });
}

void TFormclmttj::closeDatasets()
{
    dbgrid1->setFooterVisible(false);
    qmttj.close();
}

void TFormclmttj::BitBtn1Click()
{
    // Returns at once while a rebuild is running, so a second run cannot overlap the first.
    if (m_running)
        return;
    // The filters are read before m_running is set and the window is disabled, so if reading them
    // fails there is nothing to undo.
    const forms::Filters filters = m_boxes.filters();
    m_running = true;
    // No input while the run lasts.
    setEnabled(false);
    // Drawn once before the server is asked: the window shows that it is busy.
    plat::ProgressReporter progress(pg1);
    // The bar runs 0 to 100; moveTo maps each (done, total) pair onto that range.
    progress.start(100);
    // end restores the enabled state, the bar and the flag; it runs on the normal path and before
    // a rethrow alike.
    const auto end = [this] {
        setEnabled(true);
        // Back to 0 first: a range that leaves the position out would draw the bar once more.
        pg1->setValue(0);
        pg1->setRange(0, 100);
        m_running = false;
    };
    try {
        // The callback refers to progress, which lives until the end of this function, after
        // RebuildTripStatistics returns.
        RebuildTripStatistics(filters, [&progress](int done, int total) { progress.moveTo(done, total); });
        progress.finish();
        showResult();
    } catch (...) {
        end();
        throw;
    }
    end();
}

void TFormclmttj::BitBtn5Click()
{
    if (forms::hasRows(qmttj))
        ExportGridToFile(this, dbgrid1);
}
