/*
 * Base for the read-only query windows and three of its subclasses. The QueryWindow constructor
 * builds the condition group with 查询, 导出Excel and 返回. A subclass then adds its filter boxes and
 * the date range in order, then calls setGrid and setTotals, and implements search. Each search
 * builds Filters starting with dateFilters, which can stop it, then opens the list and its sums
 * together through openListWithTotals and writes the sums to odd status panels. firstShow clears
 * every box, fills the recent date range and runs one search. Boxes are found again by object name
 * (Edit1 to Edit6), so the names given when adding them are what search, addDateRange and
 * dateFilters depend on.
 */
#include "querywindow.h"

#include "boxbutton.h"
#include "checks.h"
#include "contentkind.h"
#include "dbware.h"
#include "entrydialog.h"
#include "guard.h"
#include "likepattern.h"
#include "lookup.h"
#include "querysupport.h"
#include "xlsexport.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A plain grid column with the default width of 100.
plat::GridColumn col(const QString& caption, const QString& field, int width = 100)
{
    plat::GridColumn c;
    c.caption = caption;
    c.field = field;
    c.width = width;
    return c;
}

// The ">>>" of a plate filter: the own vehicles, whatever the lookup's own search showed last.
void attachOwnVehicleLookup(QLineEdit* plate)
{
    // The request sets the global VehicleSourceFlag, limits the lookup to own vehicles, runs it on
    // dbhouse->qty and asks for cphm.
    forms::attachLookupButton(plate, u"BitBtn4"_s, [](const QString& typed) {
        VehicleSourceFlag = true;
        forms::LookupRequest request(forms::Lookup::Vehicle, typed, {u"cphm"_s});
        request.dataset = dbhouse->qty;
        request.ownVehicles = true;
        return request;
    });
}

} // namespace

QueryWindow::QueryWindow(const QString& caption, const QString& dateLabel, QWidget* parent)
    : plat::ChildWindow(parent), m_dateLabel(dateLabel)
{
    setWindowTitle(caption);
    setTitleButtons(TitleButtons::None);
    // m_filters starts as the first filter row inside the group. The button row is added after it,
    // so later filter rows have to be inserted before the buttons.
    m_group = new QGroupBox(u"查询条件"_s, this);
    m_group->setObjectName(u"GroupBox1"_s);
    auto* groupLayout = new QVBoxLayout(m_group);
    m_groupLayout = groupLayout;
    m_filters = new QHBoxLayout;
    groupLayout->addLayout(m_filters);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const struct {
        const char* name;
        const char* caption;
        std::function<void()> action;
    } actions[] = {
        {"BitBtn1", "查询", [this] { search(); }},
        {"BitBtn5", "导出Excel", [this] {
             // Exports only when the grid's dataset is open and has rows; otherwise the button
             // does nothing.
             plat::Dataset* ds = m_grid->dataset();
             if (ds && ds->active() && !ds->isEmpty())
                 ExportToXls(ds, m_grid);
         }},
        {"BitBtn6", "返回", [this] { close(); }},
    };
    for (const auto& a : actions) {
        // Each button gets its name as object name and runs its action through makeGuardedButton.
        buttons->addWidget(forms::makeGuardedButton(m_group, QLatin1String(a.name), QString::fromUtf8(a.caption), a.action));
    }
    groupLayout->addLayout(buttons);
    m_body = new QVBoxLayout(this);
    m_body->addWidget(m_group);
}

QLineEdit* QueryWindow::box(const QString& name) const
{
    // Returns nullptr when the window has no box of that name. addContains and dateFilters use the
    // result directly, so the named box must have been added.
    return findChild<QLineEdit*>(name);
}

QLineEdit* QueryWindow::addTextFilter(const QString& label, const QString& name)
{
    // Three boxes a row: with more the window would not fit a 1024 wide screen.
    if (m_filterCount > 0 && m_filterCount % 3 == 0) {
        // For example, the 4th box (count 3) closes row 0 with a stretch and inserts a new row at
        // index 1, between row 0 and the buttons; the 7th box inserts at index 2.
        m_filters->addStretch();
        m_filters = new QHBoxLayout;
        m_groupLayout->insertLayout(m_filterCount / 3, m_filters); // the rows come before the buttons
    }
    // Counted after the check, so the check sees only the boxes already placed.
    ++m_filterCount;
    auto* box = new QLineEdit(m_group);
    box->setObjectName(name);
    box->setMinimumWidth(110);
    m_filters->addWidget(new QLabel(label, m_group));
    m_filters->addWidget(box);
    return box;
}

void QueryWindow::addDateRange()
{
    // Goes through addTextFilter, so the two date boxes count toward the three per row. Picking a
    // from-date moves focus to the to-box; picking a to-date moves it to Edit4 when the window has
    // one.
    QLineEdit* from = addTextFilter(m_dateLabel + u"从"_s, u"Edit2"_s);
    QLineEdit* to = addTextFilter(u"到"_s, u"Edit3"_s);
    forms::attachDatePicker(from, u"BitBtn7"_s, [to] { to->setFocus(); });
    forms::attachDatePicker(to, u"BitBtn8"_s, [this] {
        if (QLineEdit* next = box(u"Edit4"_s))
            next->setFocus();
    });
}

void QueryWindow::setGrid(plat::Dataset* dataset, const QList<plat::GridColumn>& columns)
{
    // The stretch closes the last filter row, so setGrid has to come after the last addTextFilter.
    // The grid goes below the group in m_body.
    m_filters->addStretch();
    m_grid = new plat::ListGrid(this);
    m_grid->setObjectName(u"dbgrid1"_s);
    m_grid->setDataset(dataset);
    m_grid->setColumns(columns);
    m_body->addWidget(m_grid, 1);
}

void QueryWindow::setTotals(const QList<std::pair<QString, plat::ContentKind>>& labels)
{
    auto* status = new QStatusBar(this);
    status->setObjectName(u"sb1"_s);
    status->setSizeGripEnabled(false);
    for (const auto& [label, content] : labels) {
        status->addWidget(new QLabel(label, status));
        auto* total = new QLabel(status);
        total->setMinimumWidth(140);
        plat::setBoxContent(total, content);
        status->addWidget(total);
        // Each label adds a nullptr and its total label, so totals sit at odd indices. Two labels
        // give [null, total1, null, total2], and the totals are panels 1 and 3.
        m_panels << nullptr << total;
    }
    m_body->addWidget(status);
}

void QueryWindow::setTotal(int panel, const QVariant& sum)
{
    // panel must be an odd index made by setTotals; QList::value gives nullptr for anything
    // outside the list.
    plat::setBoxNumber(m_panels.value(panel), sum.toDouble());
}

QString QueryWindow::totalText(int panel) const
{
    // An even or out-of-range panel gives an empty text.
    QLabel* l = m_panels.value(panel);
    return l ? l->text() : QString();
}

void QueryWindow::addContains(Filters& f, const QString& name, const QString& field) const
{
    // An empty box adds no condition. The field serves as both column and parameter name: khmc
    // gives " and khmc like :khmc ", bound to likeContains of the text.
    const QString text = box(name)->text();
    if (text.isEmpty())
        return;
    f.add(u" and %1 like :%1 "_s.arg(field), field, plat::likeContains(text));
}

std::optional<QueryWindow::Filters> QueryWindow::dateFilters(const QString& field)
{
    // Both bounds are inclusive: Edit2 adds drq >= :rq0 and Edit3 adds drq <= :rq1. Empty boxes
    // are skipped, so two empty boxes give empty Filters rather than nothing.
    Filters f;
    const struct {
        const char* box;
        const char* op;
        const char* param;
    } bounds[] = {{"Edit2", ">=", "rq0"}, {"Edit3", "<=", "rq1"}};
    for (const auto& b : bounds) {
        QLineEdit* edit = box(QLatin1String(b.box));
        if (edit->text().isEmpty())
            continue;
        const std::optional<QDate> day = forms::requireDate(edit, m_dateLabel + u"不是有效的日期！"_s);
        // A filled box that holds no date makes the whole result nothing after requireDate has
        // told the clerk, so search stops before opening anything.
        if (!day)
            return std::nullopt;
        f.add(u" and %1%2 :%3 "_s.arg(field, QLatin1String(b.op), QLatin1String(b.param)), QLatin1String(b.param),
              QVariant(*day));
    }
    return f;
}

void QueryWindow::firstShow()
{
    // Every line edit of the window is cleared, not only those added by addTextFilter.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->clear();
    forms::showRecentDays(box(u"Edit2"_s), box(u"Edit3"_s));
    // The first search runs only after the boxes hold the recent range.
    plat::guarded(this, [this] { search(); });
}

void QueryWindow::closeDatasets()
{
    // Closes the dataset of every list grid in the window, including the goods grid of
    // TFormwdhcmx.
    for (plat::ListGrid* g : findChildren<plat::ListGrid*>())
        if (g->dataset())
            g->dataset()->close();
}

// ---- 车辆维修查询统计(按车牌号和维修厂) ----

TFormclwxcx::TFormclwxcx(QWidget* parent) : QueryWindow(u"车辆维修查询统计(按车牌号和维修厂)"_s, u"维修日期"_s, parent)
{
    setObjectName(u"Formclwxcx"_s);
    // Plate, both date boxes and the shop make four boxes, so Edit4 starts a second filter row.
    QLineEdit* plate = addTextFilter(u"车牌号"_s, u"Edit1"_s);
    addDateRange();
    QLineEdit* shop = addTextFilter(u"维修厂"_s, u"Edit4"_s);
    attachOwnVehicleLookup(plate);
    forms::attachLookupButton(shop, u"BitBtn2"_s, forms::Lookup::RepairShop, u"wxcmc"_s);
    setGrid(dbhouse->qwxhz, {col(u"维修日期"_s, u"drq"_s), col(u"车牌号码"_s, u"cphm"_s),
                             forms::kindCol(u"维修厂名称"_s, u"wxcmc"_s, plat::ContentKind::Name), col(u"维修项目"_s, u"wxxm"_s, 160),
                             forms::amountCol(u"工时费"_s, u"gsje"_s), forms::amountCol(u"配件费"_s, u"pjje"_s),
                             forms::amountCol(u"合计金额"_s, u"hjje"_s), col(u"备注说明"_s, u"bzsm"_s, 200)});
    // One total, shown in panel 1.
    setTotals({{u"合计维修金额"_s, plat::ContentKind::Money}});
}

void TFormclwxcx::search()
{
    plat::Dataset& list = *dbhouse->qwxhz;
    // Closed before the filters are built, so a date error leaves the grid closed rather than
    // showing the previous result.
    list.close();
    std::optional<Filters> f = dateFilters();
    if (!f)
        return;
    addContains(*f, u"Edit4"_s, u"wxcmc"_s);
    // The condition text is empty because the from clause already filters on cphm; the parameter
    // is still bound on every search.
    f->add(QString(), u"cphm"_s, plat::likeContains(box(u"Edit1"_s)->text()));
    const QString from = u" from w_wxhzb where cphm like :cphm "_s;
    // The same from clause and filters serve both the list and its sum, so the total always
    // matches the rows listed; totals.at(0) is the first sum selected.
    const QList<double> totals =
        forms::openListWithTotals(grid(), list, u"select *"_s + from, u" order by djh"_s, u"select sum(hjje) as expr1001 "_s + from, *f);
    setTotal(1, totals.at(0));
}

// ---- 车辆维修查询(按供应商查询) ----

TFormclwxcxgys::TFormclwxcxgys(QWidget* parent) : QueryWindow(u"车辆维修查询(按供应商查询)"_s, u"维修日期"_s, parent)
{
    setObjectName(u"Formclwxcxgys"_s);
    QLineEdit* plate = addTextFilter(u"车牌号"_s, u"Edit1"_s);
    addDateRange();
    QLineEdit* supplier = addTextFilter(u"供应商名称"_s, u"Edit4"_s);
    attachOwnVehicleLookup(plate);
    forms::attachLookupButton(supplier, u"BitBtn2"_s, forms::Lookup::PartsSupplier, u"gysmc"_s);
    // The totals sum je of w_wxmxb, the 金额 column, rather than a head total.
    setGrid(dbhouse->qwxhz, {col(u"维修日期"_s, u"drq"_s), col(u"车牌号码"_s, u"cphm"_s), col(u"配件名称"_s, u"pjmc"_s, 140),
                             col(u"规格型号"_s, u"pjgg"_s), col(u"单位"_s, u"dw"_s, 60), col(u"数量"_s, u"sl"_s, 70),
                             col(u"单价"_s, u"dj"_s, 80), forms::amountCol(u"金额"_s, u"je"_s),
                             forms::kindCol(u"供应商名称"_s, u"gysmc"_s, plat::ContentKind::Name),
                             col(u"备注说明"_s, u"bzsm"_s, 200)});
    setTotals({{u"合计维修金额"_s, plat::ContentKind::Money}});
}

void TFormclwxcxgys::search()
{
    plat::Dataset& list = *dbhouse->qwxhz;
    list.close();
    std::optional<Filters> f = dateFilters();
    if (!f)
        return;
    addContains(*f, u"Edit4"_s, u"gysmc"_s);
    f->add(QString(), u"cphm"_s, plat::likeContains(box(u"Edit1"_s)->text()));
    const QString from = u" from w_wxmxb where cphm like :cphm "_s;
    const QList<double> totals =
        forms::openListWithTotals(grid(), list, u"select *"_s + from, u" order by djh"_s, u"select sum(je) as expr1001 "_s + from, *f);
    setTotal(1, totals.at(0));
}

// ---- 外调回车明细查询 ----

TFormwdhcmx::TFormwdhcmx(QWidget* parent) : QueryWindow(u"外调回车明细查询"_s, u"票据日期"_s, parent)
{
    setObjectName(u"Formwdhcmx"_s);
    addTextFilter(u"车牌号"_s, u"Edit1"_s);
    addDateRange();
    addTextFilter(u"客户名称"_s, u"Edit4"_s);
    addTextFilter(u"提单号"_s, u"Edit5"_s);
    addTextFilter(u"派车单号"_s, u"Edit6"_s);
    setGrid(dbhouse->qhchz, {col(u"票据日期"_s, u"drq"_s), col(u"派车单据号"_s, u"pcdjh"_s, 140), col(u"车牌号"_s, u"cphm"_s),
                             col(u"司机姓名"_s, u"sjxm"_s), forms::kindCol(u"起始地点"_s, u"ksaddr"_s, plat::ContentKind::Address),
                             forms::kindCol(u"到达地点"_s, u"jsaddr"_s, plat::ContentKind::Address),
                             forms::kindCol(u"客户名称"_s, u"khmc"_s, plat::ContentKind::Name), col(u"提单号"_s, u"tddjh"_s), col(u"实际总吨位"_s, u"sjsl"_s),
                             col(u"外调单价"_s, u"wddj"_s), forms::amountCol(u"外调金额"_s, u"wdje"_s), col(u"备注说明"_s, u"bzsm"_s, 200)});
    // A second grid under the list shows the goods of the current return; find is off for it.
    auto* goodsBox = new QGroupBox(u"出车物资明细查询"_s, this);
    auto* goodsLayout = new QVBoxLayout(goodsBox);
    m_goods = new plat::ListGrid(goodsBox);
    m_goods->setObjectName(u"dbgrid2"_s);
    m_goods->setDataset(dbhouse->qhcmx);
    m_goods->setFindEnabled(false);
    m_goods->setColumns({col(u"票据日期"_s, u"drq"_s), col(u"派车单号"_s, u"pcdjh"_s, 140), forms::kindCol(u"物资名称"_s, u"wzmc"_s, plat::ContentKind::Name),
                         col(u"卷号"_s, u"jh"_s), col(u"票据吨位"_s, u"sl"_s), col(u"系数"_s, u"xs"_s, 70),
                         col(u"实际吨位"_s, u"sjsl"_s), col(u"备注"_s, u"bzsm"_s, 200)});
    goodsLayout->addWidget(m_goods);
    body()->addWidget(goodsBox, 1);
    // Two totals, so freight goes to panel 1 and tonnage to panel 3.
    setTotals({{u"合计外调金额"_s, plat::ContentKind::Money}, {u"合计实际吨数"_s, plat::ContentKind::Text}});
    // A click reloads the goods only while the list is open and has rows.
    connect(grid(), &QAbstractItemView::clicked, this, [this] { plat::guarded(this, [this] {
        if (dbhouse->qhchz->active() && !dbhouse->qhchz->isEmpty())
            showGoods();
    }); });
}

void TFormwdhcmx::search()
{
    // Restores the server connection before any query is run.
    dbhouse->ReconnectIfServerLost();
    plat::Dataset& list = *dbhouse->qhchz;
    list.close();
    std::optional<Filters> f = dateFilters();
    if (!f)
        return;
    addContains(*f, u"Edit4"_s, u"khmc"_s);
    addContains(*f, u"Edit5"_s, u"tddjh"_s);
    addContains(*f, u"Edit6"_s, u"pcdjh"_s);
    // Only external fleet dispatches come back with freight to pay.
    f->add(u" and pclb= :pclb "_s, u"pclb"_s, u"外调"_s);
    // The plate condition is already part of the from clause, as in the other windows.
    f->add(QString(), u"cphm"_s, plat::likeContains(box(u"Edit1"_s)->text()));
    const QString from = u" from w_hchzb where cphm like :cphm "_s;
    const QList<double> totals =
        forms::openListWithTotals(grid(), list, u"select *"_s + from, u" order by zdtddjh "_s,
                               u"select sum(jsje) as expr1001,sum(wdje) as expr1002,sum(sjsl) as expr1003"_s + from, *f);
    // Moves to the first row so showGoods reads that row's zdtddjh.
    list.first();
    // Index 1 (wdje) goes to panel 1 and index 2 (sjsl) to panel 3.
    setTotal(1, totals.at(1));
    setTotal(3, totals.at(2));
    showGoods();
}

void TFormwdhcmx::showGoods()
{
    plat::Dataset& goods = *dbhouse->qhcmx;
    goods.close();
    goods.setSql(u"select * from w_hcmxb where zdtddjh= :t0 order by iid "_s);
    // Goods belong to a return through its automatic number zdtddjh, taken from the current row of
    // the return list.
    goods.setText(u"t0"_s, dbhouse->qhchz->text(u"zdtddjh"_s));
    goods.open();
}
