// 财务收支管理: the money book by period, one tab per kind of movement.
#include "cwszgl.h"

#include "boxbutton.h"
#include "clock.h"
#include "contentkind.h"
#include "dbware.h"
#include "entrydialog.h"
#include "fieldtext.h"
#include "guard.h"
#include "ledger.h"
#include "likepattern.h"
#include "listwindow.h"
#include "lookupcall.h"
#include "messages.h"
#include "querysupport.h"
#include "wraprow.h"
#include "xlsexport.h"
#include "xzqtkz.h"
#include "xzsr.h"
#include "xzsrdg.h"
#include "xzzc.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QRadioButton* radio(QWidget* parent, const QString& name, const QString& caption)
{
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(name);
    return r;
}

// Shorthands for the money and date columns of the three grids.
plat::GridColumn money(const QString& caption, const QString& field)
{
    return forms::column(caption, field, plat::ContentKind::Money);
}

plat::GridColumn day(const QString& caption, const QString& field)
{
    return forms::column(caption, field, plat::ContentKind::Date);
}

} // namespace

// One tab: its boxes, its statement and where its total goes. The list and the total run the
// same conditions with the same values, in this order: the name box, the dates, the second
// box, the kind of movement.
struct TFormcwszgl::Page {
    QString tabName;
    QString caption;
    plat::Dataset* list = nullptr;
    // Must end with the name box's condition: runQuery appends the further conditions, each
    // starting with " and ", and then order.
    QString listHead; // up to the name box's condition
    // Same where clause as listHead but summing the amount; runQuery binds the same filters to
    // both.
    QString sumHead;
    QString param;    // the name box's parameter
    QString dateColumn;
    QString extraCondition; // when the second box is filled, each parameter "%" + its text + "%"
    QStringList extraParams;
    QString kind;           // bz, when the table holds both kinds
    // Appended last, after every condition.
    QString order;

    struct Box {
        QString label, name;
        plat::ContentKind content = plat::ContentKind::Text;
    };
    Box searchBox;
    Box extraBox;
    QStringList dateNames;   // from, to
    QStringList pickerNames; // the ">>>" of the date boxes; empty: typed only
    // Needs two entries: buildPage reads at(0) and at(1).
    QStringList radioNames;  // 按月, 按年
    QStringList hints;
    struct Button {
        QString name, caption;
        std::function<void()> handler; // none: hidden, without action
    };
    QList<Button> buttons;
    QString gridName;
    QList<plat::GridColumn> columns;
    QString statusName;
    QString totalCaption;

    // Filled by buildPage; extra stays null on a page without an extraBox.
    QLineEdit* search = nullptr;
    QLineEdit* extra = nullptr;
    QLineEdit* from = nullptr;
    QLineEdit* to = nullptr;
    QRadioButton* byMonth = nullptr;
    QRadioButton* byYear = nullptr;
    plat::ListGrid* grid = nullptr;
    QLabel* total = nullptr;

    void setRange(const QDate& first, const QDate& last) const
    {
        from->setText(plat::dateText(first));
        to->setText(plat::dateText(last));
    }
    // First to last day of the current month: the first of next month minus one day, so 31 in a
    // 31-day month and 29 in a leap February.
    void setMonth() const
    {
        const QDate today = plat::today();
        const QDate first(today.year(), today.month(), 1);
        setRange(first, first.addMonths(1).addDays(-1));
    }
    // The whole current year, first of January to 31 December.
    void setYear() const
    {
        const int year = plat::today().year();
        setRange(QDate(year, 1, 1), QDate(year, 12, 31));
    }
};

TFormcwszgl::TFormcwszgl(QWidget* parent) : plat::ChildWindow(parent)
{
    setObjectName(u"Formcwszgl"_s);
    setWindowTitle(u"财务收支管理"_s);

    // Each page lives on the heap, so its address stays the same when the unique_ptrs move into
    // m_pages; buildPage's lambdas keep references to it.
    auto receipts = std::make_unique<Page>();
    receipts->tabName = u"TabSheet1"_s;
    receipts->caption = u"收入管理"_s;
    receipts->list = dbhouse->qsrcx;
    receipts->listHead = u"select * from dd_hkb where khmc like :khmc "_s;
    receipts->sumHead = u"select sum(hkje) as expr1001 from dd_hkb where  khmc like :khmc  "_s;
    receipts->param = u"khmc"_s;
    receipts->dateColumn = u"djrq"_s;
    // Receipts and payments read the same table dd_hkb and sum hkje; only bz, 应收款 or 应付款, tells
    // them apart.
    receipts->kind = u"应收款"_s;
    receipts->order = u" order by zddh"_s;
    receipts->searchBox = {u"客户名称"_s, u"Edit1"_s, plat::ContentKind::Name};
    receipts->dateNames = {u"Edit2"_s, u"Edit3"_s};
    receipts->pickerNames = {u"BitBtn7"_s, u"BitBtn8"_s};
    receipts->radioNames = {u"rbsr1"_s, u"rbsr2"_s};
    receipts->hints = {u"(如果新增收入后，没有查询到记录，这个日期段改一下)"_s,
                       u"比如可以选择2020-1-1到今天的日期，然后再点“查询统计”按钮！"_s};
    // Buttons with an empty handler, such as 修改收入 and 重打印, are built hidden.
    receipts->buttons = {{u"BitBtn1"_s, u"查询统计"_s, [this] { BitBtn1Click(); }},
                         {u"BitBtn2"_s, u"批量新增收入"_s, [this] { BitBtn2Click(); }},
                         {u"BitBtn23"_s, u"单个新增收入"_s, [this] { BitBtn23Click(); }},
                         {u"BitBtn3"_s, u"修改收入"_s, {}},
                         {u"BitBtn4"_s, u"删除收入"_s, [this] { BitBtn4Click(); }},
                         {u"BitBtn17"_s, u"重打印"_s, {}},
                         {u"BitBtn5"_s, u"导出Excel"_s, [this] { BitBtn5Click(); }},
                         {u"BitBtn6"_s, u"返回"_s, [this] { close(); }}};
    receipts->gridName = u"DBGridEh2"_s;
    receipts->columns = {forms::column(u"自动编号"_s, u"zddh"_s, true, 130), forms::column(u"运输单号"_s, u"qkdh"_s, true, 120),
                         forms::column(u"客户名称"_s, u"khmc"_s, plat::ContentKind::Name),
                         forms::column(u"车牌号码"_s, u"khbh"_s, plat::ContentKind::Plate), forms::column(u"摘要"_s, u"zy"_s),
                         money(u"收款金额"_s, u"hkje"_s), forms::column(u"结算方式"_s, u"skfs"_s),
                         day(u"日期"_s, u"djrq"_s), forms::column(u"备注"_s, u"bzsm"_s, plat::ContentKind::Note)};
    receipts->statusName = u"sb1"_s;
    receipts->totalCaption = u"合计收款"_s;

    auto payments = std::make_unique<Page>();
    payments->tabName = u"TabSheet2"_s;
    payments->caption = u"付款管理"_s;
    payments->list = dbhouse->qzccx;
    payments->listHead = u"select * from dd_hkb where   khmc like :khmc  "_s;
    payments->sumHead = u"select sum(hkje) as expr1001 from dd_hkb where   khmc like :khmc "_s;
    payments->param = u"khmc"_s;
    payments->dateColumn = u"djrq"_s;
    // The second box searches plate and waybill number with one pattern; in runQuery the second
    // parameter adds no SQL of its own.
    payments->extraCondition = u" and (cphm like :cphm or ysdjh like :ysdjh) "_s;
    payments->extraParams = {u"cphm"_s, u"ysdjh"_s};
    payments->kind = u"应付款"_s;
    payments->order = u" order by zddh"_s;
    payments->searchBox = {u"对方名称或姓名"_s, u"Edit4"_s, plat::ContentKind::Name};
    payments->extraBox = {u"车牌号或运单号"_s, u"Edit10"_s, plat::ContentKind::Plate};
    payments->dateNames = {u"Edit5"_s, u"Edit6"_s};
    payments->pickerNames = {u"BitBtn9"_s, u"BitBtn10"_s};
    payments->radioNames = {u"rbzc1"_s, u"rbzc2"_s};
    payments->buttons = {{u"BitBtn11"_s, u"查询统计"_s, [this] { BitBtn11Click(); }},
                         {u"BitBtn12"_s, u"新增付款"_s, [this] { BitBtn12Click(); }},
                         {u"BitBtn13"_s, u"修改支出"_s, {}},
                         {u"BitBtn14"_s, u"删除付款"_s, [this] { BitBtn14Click(); }},
                         {u"BitBtn18"_s, u"重打印"_s, {}},
                         {u"BitBtn15"_s, u"导出Excel"_s, [this] { BitBtn15Click(); }},
                         {u"BitBtn16"_s, u"返回"_s, [this] { close(); }}};
    payments->gridName = u"DBGridEh1"_s;
    payments->columns = {forms::column(u"自动编号"_s, u"zddh"_s, true, 130), forms::column(u"对方名称(姓名)"_s, u"khmc"_s, plat::ContentKind::Name),
                         forms::column(u"摘要"_s, u"zy"_s), money(u"付款金额"_s, u"hkje"_s), forms::column(u"结算方式"_s, u"skfs"_s),
                         forms::column(u"运输单号"_s, u"ysdjh"_s, true, 120), forms::column(u"车牌号码"_s, u"cphm"_s, plat::ContentKind::Plate),
                         day(u"日期"_s, u"djrq"_s), forms::column(u"备注"_s, u"bzsm"_s, plat::ContentKind::Note)};
    payments->statusName = u"sb2"_s;
    payments->totalCaption = u"合计付款"_s;

    // Other expenses use w_qtkzb with no bz condition, summing je and searching by zy.
    auto expenses = std::make_unique<Page>();
    expenses->tabName = u"TabSheet3"_s;
    expenses->caption = u"其它开支"_s;
    expenses->list = dbhouse->qqtkz;
    expenses->listHead = u"select * from w_qtkzb where   zy like :zy  "_s;
    expenses->sumHead = u"select sum(je) as expr1001 from w_qtkzb where   zy like :zy "_s;
    expenses->param = u"zy"_s;
    expenses->dateColumn = u"drq"_s;
    expenses->extraCondition = u" and cphm like :cphm "_s;
    expenses->extraParams = {u"cphm"_s};
    expenses->order = u" order by iid"_s;
    expenses->searchBox = {u"开支项目"_s, u"Edit7"_s, plat::ContentKind::Text};
    expenses->extraBox = {u"车牌号码"_s, u"Edit11"_s, plat::ContentKind::Plate};
    expenses->dateNames = {u"Edit8"_s, u"Edit9"_s};
    expenses->radioNames = {u"rbqt1"_s, u"rbqt2"_s};
    expenses->buttons = {{u"BitBtn21"_s, u"查询统计"_s, [this] { BitBtn21Click(); }},
                         {u"BitBtn22"_s, u"新增开支"_s, [this] { BitBtn22Click(); }},
                         {u"BitBtn24"_s, u"删除开支"_s, [this] { BitBtn24Click(); }},
                         {u"BitBtn25"_s, u"导出Excel"_s, [this] { BitBtn25Click(); }},
                         {u"BitBtn26"_s, u"返回"_s, [this] { close(); }}};
    expenses->gridName = u"DBGridEh3"_s;
    expenses->columns = {day(u"日期"_s, u"drq"_s), forms::column(u"开支项目"_s, u"zy"_s), money(u"开支金额"_s, u"je"_s),
                         forms::column(u"备注"_s, u"bzsm"_s, plat::ContentKind::Note)};
    expenses->statusName = u"sb3"_s;
    expenses->totalCaption = u"合计其它开支"_s;


    pgg1 = new QTabWidget(this);
    pgg1->setObjectName(u"pgg1"_s);
    // Tabs are added in m_pages order, so tab index i is page i for pgg1Change and the total
    // getters.
    for (Page* page : {receipts.get(), payments.get(), expenses.get()})
        pgg1->addTab(buildPage(*page), page->caption);
    // Connected after the tabs exist, so the currentChanged a QTabWidget emits when its first tab
    // goes in cannot reach pgg1Change while m_pages is still empty.
    connect(pgg1, &QTabWidget::currentChanged, this, [this](int index) { plat::guarded(this, [&] { pgg1Change(index); }); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pgg1);

    // The named members alias each page's widgets; the widgets belong to their tab parents, and
    // Page holds plain pointers.
    Edit1 = receipts->search;
    Edit2 = receipts->from;
    Edit3 = receipts->to;
    rbsr1 = receipts->byMonth;
    rbsr2 = receipts->byYear;
    DBGridEh2 = receipts->grid;
    Edit4 = payments->search;
    Edit10 = payments->extra;
    Edit5 = payments->from;
    Edit6 = payments->to;
    rbzc1 = payments->byMonth;
    rbzc2 = payments->byYear;
    DBGridEh1 = payments->grid;
    Edit7 = expenses->search;
    Edit11 = expenses->extra;
    Edit8 = expenses->from;
    Edit9 = expenses->to;
    rbqt1 = expenses->byMonth;
    rbqt2 = expenses->byYear;
    DBGridEh3 = expenses->grid;

    // Only the receipts name box gets a customer button, BitBtn27.
    forms::attachCustomerButton(Edit1, u"BitBtn27"_s, Edit2);
    // Moved last: the pages were filled through raw pointers above, and moving the unique_ptrs
    // keeps the Page objects where they are.
    m_pages = {std::move(receipts), std::move(payments), std::move(expenses)};
}

TFormcwszgl::~TFormcwszgl() = default;

QWidget* TFormcwszgl::buildPage(Page& page)
{
    auto* tab = new QWidget(pgg1);
    tab->setObjectName(page.tabName);

    auto* conditions = new QGroupBox(u"查询条件"_s, tab);
    // The boxes, then the date range: beside them where the window is wide enough, below them
    // where it is not.
    auto* wrap = new forms::WrapRow(conditions);
    auto* boxes = new QWidget(wrap);
    auto* row = new QHBoxLayout(boxes);
    row->setContentsMargins(0, 0, 0, 0);
    page.search = forms::contentBox(boxes, page.searchBox.name, page.searchBox.content);
    row->addWidget(new QLabel(page.searchBox.label, boxes));
    row->addWidget(page.search);
    // The second box exists only when the page names one; otherwise page.extra stays null and
    // runQuery skips it.
    if (!page.extraBox.name.isEmpty()) {
        page.extra = forms::contentBox(boxes, page.extraBox.name, page.extraBox.content);
        row->addWidget(new QLabel(page.extraBox.label, boxes));
        row->addWidget(page.extra);
    }
    auto* range = new QGroupBox(u"日期段选择"_s, wrap);
    auto* rangeRow = new QHBoxLayout(range);
    page.byMonth = radio(range, page.radioNames.at(0), u"按月"_s);
    page.byYear = radio(range, page.radioNames.at(1), u"按年"_s);
    // Every page starts on 按月.
    page.byMonth->setChecked(true);
    page.from = forms::contentBox(range, page.dateNames.at(0), plat::ContentKind::Date);
    page.to = forms::contentBox(range, page.dateNames.at(1), plat::ContentKind::Date);
    rangeRow->addWidget(page.byMonth);
    rangeRow->addWidget(page.byYear);
    rangeRow->addWidget(new QLabel(u"日期从"_s, range));
    rangeRow->addWidget(page.from);
    rangeRow->addWidget(new QLabel(u"到"_s, range));
    rangeRow->addWidget(page.to);
    // The presets only fill the boxes; the query runs at 查询统计.
    connect(page.byMonth, &QRadioButton::clicked, this, plat::guard(this, [&page] { page.setMonth(); }));
    connect(page.byYear, &QRadioButton::clicked, this, plat::guard(this, [&page] { page.setYear(); }));
    if (!page.pickerNames.isEmpty()) {
        QLineEdit* to = page.to;
        // Picking the start date moves focus to the end date; pages with no picker names get typed
        // dates only.
        forms::attachDatePicker(page.from, page.pickerNames.at(0), [to] { to->setFocus(); });
        forms::attachDatePicker(page.to, page.pickerNames.at(1));
    }
    wrap->addPart(boxes);
    wrap->addPart(range);
    auto* conditionsLayout = new QVBoxLayout(conditions);
    conditionsLayout->addWidget(wrap);
    for (const QString& hint : page.hints)
        conditionsLayout->addWidget(new QLabel(hint, conditions));

    auto* buttons = new QHBoxLayout;
    for (const Page::Button& b : page.buttons) {
        // A handler-less button gets an empty action and is hidden, so its object name still
        // exists.
        QPushButton* button = forms::makeGuardedButton(tab, b.name, b.caption, b.handler ? b.handler : [] {});
        button->setVisible(bool(b.handler));
        buttons->addWidget(button);
    }
    buttons->addStretch();

    page.grid = forms::queryGrid(tab, page.gridName, page.list, page.columns);
    // The grid shows page.list with its find turned off.
    page.grid->setFindEnabled(false);

    auto* status = new QStatusBar(tab);
    status->setObjectName(page.statusName);
    status->setSizeGripEnabled(false);
    auto* caption = new QLabel(page.totalCaption, status);
    caption->setFrameShape(QFrame::Panel);
    caption->setFrameShadow(QFrame::Sunken);
    // Sized to the caption plus 24 pixels; the total beside it is sized to a money value and takes
    // the rest of the bar.
    caption->setMinimumWidth(caption->fontMetrics().horizontalAdvance(page.totalCaption) + 24);
    page.total = new QLabel(status);
    page.total->setObjectName(page.statusName + u"_total"_s);
    page.total->setFrameShape(QFrame::Panel);
    page.total->setFrameShadow(QFrame::Sunken);
    page.total->setMinimumWidth(plat::contentTextWidth(plat::ContentKind::Money, page.total->fontMetrics()) + 24);
    plat::setBoxContent(page.total, plat::ContentKind::Money);
    status->addWidget(caption);
    status->addWidget(page.total, 1);

    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(conditions);
    layout->addLayout(buttons);
    layout->addWidget(page.grid, 1);
    layout->addWidget(status);
    return tab;
}

QString TFormcwszgl::receiptsTotal() const
{
    // Index 0 is receipts, 1 payments, 2 expenses, as the pages were added; each returns its total
    // label's text from the last query.
    return m_pages.at(0)->total->text();
}

QString TFormcwszgl::paymentsTotal() const
{
    return m_pages.at(1)->total->text();
}

QString TFormcwszgl::expensesTotal() const
{
    return m_pages.at(2)->total->text();
}

void TFormcwszgl::firstShow()
{
    dbhouse->ReconnectIfServerLost();
    Edit1->clear();
    // Every page starts on the current month, but only the receipts query runs here; the other
    // tabs query when selected.
    for (const auto& page : m_pages)
        page->setMonth();
    {
        // Showing the receipts tab is not a change of the clerk's: its query runs once, here.
        const QSignalBlocker quiet(pgg1);
        pgg1->setCurrentIndex(0);
    }
    BitBtn1Click();
}

void TFormcwszgl::closeDatasets()
{
    for (const auto& page : m_pages)
        page->list->close();
}

void TFormcwszgl::runQuery(const Page& page)
{
    // A refused date leaves the list closed and the total as it was.
    page.list->close();
    forms::Filters filters;
    // The name box condition is always bound, since the heads end with it; likeContains turns the
    // text into a contains pattern.
    filters.add(QString(), page.param, plat::likeContains(page.search->text()));
    const QString refused = u"日期不是有效的日期！"_s;
    // Start and end bind :rq0 and :rq1 on the page's date column, inclusive at both ends; a
    // refused date stops the query with the shared message.
    filters.addDate(page.from, u" and %1>= :rq0 "_s.arg(page.dateColumn), u"rq0"_s, refused);
    filters.addDate(page.to, u" and %1<= :rq1 "_s.arg(page.dateColumn), u"rq1"_s, refused);
    // With the second box filled, the first parameter adds the condition text and the others only
    // bind, all with one pattern. Example: payments with "A12" binds both :cphm and :ysdjh to
    // likeContains("A12").
    if (page.extra && !page.extra->text().isEmpty()) {
        for (int i = 0; i < page.extraParams.size(); ++i)
            filters.add(i == 0 ? page.extraCondition : QString(), page.extraParams.at(i), plat::likeContains(page.extra->text()));
    }
    // Expenses have no kind, so no bz condition is added for them.
    if (!page.kind.isEmpty())
        filters.add(u" and bz= :bz "_s, u"bz"_s, page.kind);

    // The total is read first: a long list then shows its first rows at once and reads the
    // rest while the clerk looks at them.
    const double total = forms::readTotals(page.sumHead + filters.sql(), filters).at(0);

    // The list gets the same condition text and bindings as the sum, so the total matches the rows
    // listed.
    page.list->setSql(page.listHead + filters.sql() + page.order);
    filters.bind(*page.list);
    page.list->open();
    // The total label changes only after the list opened, so a failed open keeps the old total.
    plat::setBoxNumber(page.total, total);
}

void TFormcwszgl::pgg1Change(int index)
{
    // Each tab change reruns that tab's query.
    runQuery(*m_pages.at(index));
}

void TFormcwszgl::exportPage(const Page& page)
{
    // Exports only when the list has rows.
    if (forms::hasRows(*page.list))
        ExportToXls(page.list, page.grid);
}

void TFormcwszgl::deleteCurrent(const Page& page, const std::function<void(qint64 iid)>& remove)
{
    if (!forms::hasRows(*page.list))
        return;
    // The iid comes from the current row before the question is asked.
    const qint64 iid = page.list->asInteger(u"iid"_s);
    if (!plat::askYesNo(this, u"您确定要删除你选择的这条记录吗？"_s))
        return;
    remove(iid);
    // The page is queried again so both list and total reflect the removal.
    runQuery(page);
}

// ---- 收入管理 ----

void TFormcwszgl::BitBtn1Click()
{
    runQuery(*m_pages.at(0));
}

template <class Dialog>
void TFormcwszgl::openReceiptDialog()
{
    // The receipts are queried again after each save in the dialog, and once more afterwards,
    // also when the dialog failed.
    plat::guarded(this, [this] {
        dbhouse->ReconnectIfServerLost();
        Dialog dialog(this);
        dialog.ini();
        // Each save inside the dialog requeries the receipts, so the list behind it stays current.
        dialog.setAfterSave([this] { BitBtn1Click(); });
        dialog.exec();
    });
    BitBtn1Click();
}

void TFormcwszgl::BitBtn2Click()
{
    openReceiptDialog<TFormxzsr>();
}

void TFormcwszgl::BitBtn23Click()
{
    openReceiptDialog<TFormxzsrdg>();
}

void TFormcwszgl::BitBtn4Click()
{
    // A receipt booked on a transport order goes back off it by its exact amount.
    deleteCurrent(*m_pages.at(0), ledger::DeleteFromLedger);
}

void TFormcwszgl::BitBtn5Click()
{
    exportPage(*m_pages.at(0));
}

// ---- 付款管理 ----

void TFormcwszgl::BitBtn11Click()
{
    runQuery(*m_pages.at(1));
}

void TFormcwszgl::BitBtn12Click()
{
    // The payment dialog has no after-save hook; the list is queried once it closes, also after a
    // failure.
    plat::guarded(this, [this] {
        dbhouse->ReconnectIfServerLost();
        TFormxzzc dialog(this);
        dialog.ini();
        dialog.exec();
    });
    BitBtn11Click();
}

void TFormcwszgl::BitBtn14Click()
{
    // Payments are removed through the same ledger call as receipts.
    deleteCurrent(*m_pages.at(1), ledger::DeleteFromLedger);
}

void TFormcwszgl::BitBtn15Click()
{
    exportPage(*m_pages.at(1));
}

// ---- 其它开支 ----

void TFormcwszgl::BitBtn21Click()
{
    runQuery(*m_pages.at(2));
}

void TFormcwszgl::BitBtn22Click()
{
    // The dialog shows its saves in the list itself; the total follows at the next query.
    TFormxzqtkz dialog(this);
    dialog.ini();
    dialog.exec();
}

void TFormcwszgl::BitBtn24Click()
{
    // Expenses are removed through DeleteOtherExpense with the current row's iid.
    deleteCurrent(*m_pages.at(2), DeleteOtherExpense);
}

void TFormcwszgl::BitBtn25Click()
{
    exportPage(*m_pages.at(2));
}
