/*
 * Runs the receivable period reconciliation on three tabs: tab 1 reconciles one customer over a
 * period and lists the working lines of x_cwmxb through qcwhzbd, tab 3 reconciles every customer
 * and lists the working heads of x_cwhzb (qplhz) with the lines of the clicked head (qplmx), and a
 * hidden tab holds the saved history. Before a run or a delete, releaseWorkingGrids closes all
 * three working datasets while the tables are rewritten. Afterwards they are reopened, with tab
 * 1's previous statement restored when the step failed. setRunning locks the window around a run
 * and is called in pairs. BitBtn3Click copies the working statement into the tables of the
 * adoacccon connection, replacing any copy with the same customer and period.
 */
#include "cwskgl.h"

#include "boxbutton.h"
#include "checks.h"
#include "clock.h"
#include "cwlsdz.h"
#include "dbcause.h"
#include "dberror.h"
#include "dbware.h"
#include "fieldtext.h"
#include "guard.h"
#include "listgrid.h"
#include "lookup.h"
#include "messages.h"
#include "progress.h"
#include "pushbutton.h"
#include "querysupport.h"
#include "reconcile.h"
#include "statementprint.h"
#include "xlsexport.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>

namespace {

const QString BalanceHint = QStringLiteral(
    "提示：最后一行总的\"余额(欠款)\"=上期余额(欠款)“加”最后一行总的销售金额“减”最后一行总的收款金额");
// Working lines in insertion order; tab 1 opens them at first show when the head table holds at
// most one row, and after a delete started from tab 1.
const QString LinesInOrder = QStringLiteral("select * from x_cwmxb order by iid ");
// Working lines ordered by pxdrq with iid breaking ties; tab 1 opens them only after a successful
// single-customer run.
const QString LinesInSortOrder = QStringLiteral("select * from x_cwmxb order by pxdrq, iid ");
// Every working head, the statement used when 所有 (rbb1) is checked.
const QString HeadsInOrder = QStringLiteral("select * from x_cwhzb    order by iid ");
// Lines of one head; openLinesOfCurrentHead binds :khbh from the current row of qplhz before
// opening.
const QString LinesOfHead = QStringLiteral("select * from x_cwmxb where khbh= :khbh  order by iid ");


QLineEdit* edit(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// Red, wrapping text for the hints, so the long balance hint breaks over several lines instead of
// widening the tab.
QLabel* redLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: red"));
    label->setWordWrap(true);
    return label;
}

// Subtotal rows in fuchsia, the total row in red, every other row in black; a selected row reads
// in the selection's own text colour, since red on the selection's blue cannot be read.
class StatementRowColours : public QStyledItemDelegate {
public:
    // Parented to the grid, so the grid owns and deletes the delegate.
    StatementRowColours(plat::ListGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // Starts from the default option, so only the text colour is changed below.
        QStyledItemDelegate::initStyleOption(option, index);
        plat::Dataset* lines = m_grid->dataset();
        // The column is looked up on every paint; with no dataset or no strdrq field it is -1 and
        // the default colours stay.
        const int column = lines ? lines->fieldIndex(QStringLiteral("strdrq")) : -1;
        if (column < 0)
            return;
        // The label is read from the dataset by the view's row number, which matches only while
        // the view keeps the dataset's order. Example: a row whose strdrq equals
        // reconcile::TotalLabel is drawn red, one equal to SubtotalLabel magenta.
        const QString label = lines->textAt(index.row(), column);
        const QColor colour = label == reconcile::SubtotalLabel ? QColor(Qt::magenta)
                              : label == reconcile::TotalLabel  ? QColor(Qt::red)
                                                                : QColor(Qt::black);
        option->palette.setColor(QPalette::Text, colour);
    }

private:
    plat::ListGrid* m_grid;
};

// Columns shared by tab 1's grid and tab 3's line grid; only the freight caption differs (运输金额 or
// 运费金额), and strdrq is the column the row colouring reads.
QList<plat::GridColumn> statementColumns(const QString& freightTitle)
{
    using Kind = plat::ContentKind;
    return {{QStringLiteral("strdrq"), QStringLiteral("日期"), 90},
            forms::kindCol(QStringLiteral("客户名称"), QStringLiteral("khmc"), Kind::Name),
            forms::kindCol(QStringLiteral("车牌号码"), QStringLiteral("djh"), Kind::Plate),
            forms::kindCol(QStringLiteral("装货地点"), QStringLiteral("spmc"), Kind::Address),
            forms::kindCol(QStringLiteral("卸货地点"), QStringLiteral("xhgg"), Kind::Address),
            forms::amountCol(freightTitle, QStringLiteral("je")),
            forms::amountCol(QStringLiteral("收款金额"), QStringLiteral("yfkje")),
            forms::amountCol(QStringLiteral("欠款"), QStringLiteral("qkje")),
            forms::amountCol(QStringLiteral("余款"), QStringLiteral("ye")),
            forms::kindCol(QStringLiteral("备注说明"), QStringLiteral("bzsm"), Kind::Note)};
}

// Builds a statement grid on the given dataset with the shared columns and the colouring delegate;
// sorting is off, so rows stay in the order the delegate looks them up by.
plat::ListGrid* statementGrid(QWidget* parent, const QString& name, plat::Dataset* dataset, const QString& freightTitle)
{
    auto* grid = new plat::ListGrid(parent);
    grid->setObjectName(name);
    grid->setDataset(dataset);
    grid->setColumns(statementColumns(freightTitle));
    grid->setSortingAllowed(false);
    grid->setItemDelegate(new StatementRowColours(grid));
    return grid;
}

// A hidden group-key button of a print.
QPushButton* keyButton(QWidget* tab, const QString& name, std::function<QString()> press)
{
    // Its object name doubles as its caption, and it is hidden, so it takes no room in the button
    // row.
    QPushButton* b = plat::pushButton(tab, name, name);
    b->setVisible(false);
    QObject::connect(b, &QPushButton::clicked, tab, plat::guard(tab, [tab, press] {
        try {
            // The returned key is dropped here; a DbError raised by the refresh inside press is
            // reported instead of leaving the slot.
            press();
        } catch (const plat::DbError& e) {
            plat::reportFailure(tab, e);
        }
    }));
    return b;
}

// A run's progress on its bar.
reconcile::Progress progressOn(plat::ProgressReporter& reporter)
{
    // Captures the reporter by reference, so the callable must not outlive it; each run passes it
    // to reconcile only inside the scope that declares the ProgressReporter.
    return [&reporter](int position, int maximum) { reporter.moveTo(position, maximum); };
}

// Reads a required period date: an empty box stops at requireText, surrounding spaces are trimmed
// before parsing, and text that fails to parse is refused with "<name>不是有效的日期！". An empty result
// tells the caller to stop.
std::optional<QDate> periodDate(QLineEdit* box, const QString& name)
{
    if (!forms::requireText(box, name + QStringLiteral("不能为空！")))
        return std::nullopt;
    if (const auto day = plat::parseDate(box->text().trimmed()))
        return day;
    return forms::refuse(box, name + QStringLiteral("不是有效的日期！"));
}

} // namespace

TFormcwskgl::TFormcwskgl(QWidget* parent) : plat::ChildWindow(parent)
{
    setObjectName(QStringLiteral("Formcwskgl"));
    setWindowTitle(QStringLiteral("财务应收账期对账管理"));
    setTitleButtons(TitleButtons::None);

    pgc = new QTabWidget(this);
    pgc->setObjectName(QStringLiteral("pgc"));
    // Tabs go in as single, history, batch, so index 0 is tab 1, index 1 the history tab that
    // pgcChange checks for, and index 2 the batch tab.
    QWidget* tab1 = buildSingleTab();
    // The history form is built as a tab page; Edit6 and Edit7 alias its period boxes so firstShow
    // fills them with the other periods.
    history = new TFormcwlsdz(pgc);
    QWidget* tab2 = history;
    Edit6 = history->Edit6;
    Edit7 = history->Edit7;
    // A close request from the history form closes this whole window.
    connect(history, &TFormcwlsdz::closeRequested, this, &QWidget::close);
    QWidget* tab3 = buildBatchTab();
    pgc->addTab(tab1, QStringLiteral("单个车牌号财务应收款账期对账管理"));
    pgc->addTab(tab2, QStringLiteral("历史对账查询"));
    pgc->addTab(tab3, QStringLiteral("批量财务应收款账期对账管理"));
    // Hidden from the tab bar but still selectable by index; selecting it runs the history query
    // through pgcChange.
    pgc->setTabVisible(1, false);
    connect(pgc, &QTabWidget::currentChanged, this, plat::guard(this, &TFormcwskgl::pgcChange));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pgc);
}

QWidget* TFormcwskgl::buildSingleTab()
{
    auto* tab = new QWidget(pgc);
    tab->setObjectName(QStringLiteral("TabSheet1"));
    auto* group = new QGroupBox(QStringLiteral("查询账期条件"), tab);
    auto* grid = new QGridLayout(group);
    Edit1 = edit(group, QStringLiteral("Edit1"));
    Edit2 = edit(group, QStringLiteral("Edit2"));
    Edit3 = edit(group, QStringLiteral("Edit3"));
    // The box button runs a customer lookup seeded with the typed text; only a confirmed choice
    // writes the name back and moves focus to the start date. Lookup DbErrors are reported here.
    forms::attachBoxButton(Edit1, QStringLiteral("BitBtn9"), [this] {
        try {
            const forms::LookupResult r =
                forms::runLookup(this, forms::LookupRequest(forms::Lookup::Customer, Edit1->text(), {QStringLiteral("khmc")}));
            if (r.confirmed()) {
                Edit1->setText(r.value(QStringLiteral("khmc")));
                Edit2->setFocus();
            }
        } catch (const plat::DbError& e) {
            plat::reportFailure(this, e);
        }
    });
    // Picking the start date moves focus on to the end date.
    forms::attachDatePicker(Edit2, QStringLiteral("BitBtn7"), [this] { Edit3->setFocus(); });
    forms::attachDatePicker(Edit3, QStringLiteral("BitBtn8"));
    pgg1 = new QProgressBar(group);
    pgg1->setObjectName(QStringLiteral("pgg1"));
    grid->addWidget(new QLabel(QStringLiteral("客户名称"), group), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(redLabel(QStringLiteral("(请先选择好客户名称)"), group), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("账期开始日期"), group), 0, 2);
    grid->addWidget(Edit2, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("截止日期"), group), 0, 4);
    grid->addWidget(Edit3, 0, 5);
    grid->addWidget(pgg1, 1, 2, 1, 4);

    auto* buttons = new QHBoxLayout;
    QPushButton* run = plat::pushButton(tab, QStringLiteral("BitBtn1"), QStringLiteral("查询统计"));
    QPushButton* exportXls = plat::pushButton(tab, QStringLiteral("BitBtn5"), QStringLiteral("导出Excel"));
    QPushButton* print = plat::pushButton(tab, QStringLiteral("BitBtn17"), QStringLiteral("打印"));
    QPushButton* design = plat::pushButton(tab, QStringLiteral("BitBtn2"), QStringLiteral("报表设计"));
    QPushButton* remove = plat::pushButton(tab, QStringLiteral("BitBtn4"), QStringLiteral("删除当前对账数据"));
    QPushButton* back = plat::pushButton(tab, QStringLiteral("BitBtn6"), QStringLiteral("返回"));
    // Save to history has a connected slot, but its button is hidden.
    BitBtn3 = plat::pushButton(tab, QStringLiteral("BitBtn3"), QStringLiteral("保存对账数据"));
    BitBtn3->setVisible(false);
    // Tab 1's hidden print key button; pressing it refreshes qcwhzbd and moves to its first row.
    QPushButton* key = keyButton(tab, QStringLiteral("btnfh"), [this] { return btnfhClick(); });
    for (QPushButton* b : {run, exportXls, print, back, design, remove, BitBtn3, key})
        buttons->addWidget(b);
    buttons->addStretch();

    // Tab 1's grid shows the working lines through qcwhzbd.
    DBGridEh2 = statementGrid(tab, QStringLiteral("DBGridEh2"), dbhouse->qcwhzbd, QStringLiteral("运输金额"));

    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(group);
    layout->addLayout(buttons);
    layout->addWidget(redLabel(BalanceHint, tab));
    layout->addWidget(DBGridEh2, 1);

    connect(run, &QPushButton::clicked, this, plat::guard(this, &TFormcwskgl::BitBtn1Click));
    // Exports qcwhzbd as laid out by DBGridEh2.
    connect(exportXls, &QPushButton::clicked, this, plat::guard(this, [this] { ExportToXls(dbhouse->qcwhzbd, DBGridEh2); }));
    connect(print, &QPushButton::clicked, this, plat::guard(this, &TFormcwskgl::BitBtn17Click));
    connect(design, &QPushButton::clicked, this, plat::guard(this, [this] { statementprint::Design(this); }));
    connect(remove, &QPushButton::clicked, this, plat::guard(this, &TFormcwskgl::BitBtn4Click));
    // 返回 closes the window directly, without going through plat::guard.
    connect(back, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn3, &QPushButton::clicked, this, plat::guard(this, &TFormcwskgl::BitBtn3Click));
    return tab;
}

QWidget* TFormcwskgl::buildBatchTab()
{
    auto* tab = new QWidget(pgc);
    tab->setObjectName(QStringLiteral("TabSheet3"));
    auto* group = new QGroupBox(QStringLiteral("查询账期条件"), tab);
    auto* grid = new QGridLayout(group);
    Edit8 = edit(group, QStringLiteral("Edit8"));
    Edit9 = edit(group, QStringLiteral("Edit9"));
    forms::attachDatePicker(Edit8, QStringLiteral("BitBtn23"), [this] { Edit9->setFocus(); });
    forms::attachDatePicker(Edit9, QStringLiteral("BitBtn24"));
    pgg2 = new QProgressBar(group);
    pgg2->setObjectName(QStringLiteral("pgg2"));
    rbb1 = new QRadioButton(QStringLiteral("所有"), group);
    rbb1->setObjectName(QStringLiteral("rbb1"));
    // 所有 is checked at build time; firstShow checks it again before loading the heads.
    rbb1->setChecked(true);
    rbb2 = new QRadioButton(QStringLiteral("欠款记录"), group);
    rbb2->setObjectName(QStringLiteral("rbb2"));
    rbb3 = new QRadioButton(QStringLiteral("结清款记录"), group);
    rbb3->setObjectName(QStringLiteral("rbb3"));
    grid->addWidget(new QLabel(QStringLiteral("账期开始日期"), group), 0, 0);
    grid->addWidget(Edit8, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("截止日期"), group), 0, 2);
    grid->addWidget(Edit9, 0, 3);
    grid->addWidget(rbb1, 0, 4);
    grid->addWidget(rbb2, 0, 5);
    grid->addWidget(rbb3, 0, 6);
    grid->addWidget(pgg2, 1, 0, 1, 7);

    auto* buttons = new QHBoxLayout;
    QPushButton* run = plat::pushButton(tab, QStringLiteral("BitBtn18"), QStringLiteral("查询统计"));
    QPushButton* exportXls = plat::pushButton(tab, QStringLiteral("BitBtn19"), QStringLiteral("导出Excel"));
    QPushButton* print = plat::pushButton(tab, QStringLiteral("BitBtn22"), QStringLiteral("打印"));
    QPushButton* design = plat::pushButton(tab, QStringLiteral("BitBtn26"), QStringLiteral("报表设计"));
    QPushButton* remove = plat::pushButton(tab, QStringLiteral("BitBtn29"), QStringLiteral("删除当前对账数据"));
    QPushButton* back = plat::pushButton(tab, QStringLiteral("BitBtn20"), QStringLiteral("返回"));
    // Tab 3's hidden print key button; a failed refresh of qplmx is dropped there.
    QPushButton* key = keyButton(tab, QStringLiteral("btnfh3"), [this] { return btnfh3Click(); });
    for (QPushButton* b : {run, exportXls, print, back, design, remove, key})
        buttons->addWidget(b);
    buttons->addStretch();

    auto* headsBox = new QGroupBox(QStringLiteral("对账汇总记录(用鼠标点击一行记录，下面有对账明细显示)"), tab);
    DBGridEh4 = new plat::ListGrid(headsBox);
    DBGridEh4->setObjectName(QStringLiteral("DBGridEh4"));
    // The heads grid shows qplhz; its current row decides which lines the grid below shows.
    DBGridEh4->setDataset(dbhouse->qplhz);
    {
        using Kind = plat::ContentKind;
        DBGridEh4->setColumns({forms::kindCol(QStringLiteral("客户名称"), QStringLiteral("khmc"), Kind::Name),
                               forms::kindCol(QStringLiteral("开始日期"), QStringLiteral("ksrq"), Kind::Date),
                               forms::kindCol(QStringLiteral("截止日期"), QStringLiteral("jsrq"), Kind::Date),
                               forms::amountCol(QStringLiteral("上期余欠款"), QStringLiteral("sqje")),
                               forms::amountCol(QStringLiteral("上期余款"), QStringLiteral("sqye")),
                               forms::amountCol(QStringLiteral("本账期运费金额"), QStringLiteral("bqxsje")),
                               forms::amountCol(QStringLiteral("本账期收款"), QStringLiteral("bqfkje")),
                               forms::amountCol(QStringLiteral("本账期欠款"), QStringLiteral("bqjyje")),
                               forms::amountCol(QStringLiteral("本期余款"), QStringLiteral("ye")),
                               forms::kindCol(QStringLiteral("对账日期"), QStringLiteral("dzrq"), Kind::Date),
                               forms::kindCol(QStringLiteral("对账人"), QStringLiteral("zdr"), Kind::Person)});
    }
    (new QVBoxLayout(headsBox))->addWidget(DBGridEh4);
    auto* linesBox = new QGroupBox(QStringLiteral("对账明细记录"), tab);
    // The line grid shows qplmx, which openLinesOfCurrentHead reopens for each chosen head.
    DBGridEh5 = statementGrid(linesBox, QStringLiteral("DBGridEh5"), dbhouse->qplmx, QStringLiteral("运费金额"));
    (new QVBoxLayout(linesBox))->addWidget(DBGridEh5);

    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(group);
    layout->addLayout(buttons);
    layout->addWidget(redLabel(BalanceHint, tab));
    layout->addWidget(headsBox, 1);
    layout->addWidget(linesBox, 1);

    connect(run, &QPushButton::clicked, this, plat::guard(this, &TFormcwskgl::BitBtn18Click));
    connect(exportXls, &QPushButton::clicked, this, plat::guard(this, [this] { ExportToXls(dbhouse->qplmx, DBGridEh5); }));
    connect(print, &QPushButton::clicked, this, plat::guard(this, &TFormcwskgl::BitBtn22Click));
    connect(design, &QPushButton::clicked, this, plat::guard(this, [this] { statementprint::Design(this); }));
    connect(remove, &QPushButton::clicked, this, plat::guard(this, &TFormcwskgl::BitBtn29Click));
    connect(back, &QPushButton::clicked, this, &QWidget::close);
    // Each radio reruns openHeads, so the filter applies on click without pressing 查询统计.
    for (QRadioButton* r : {rbb1, rbb2, rbb3})
        connect(r, &QRadioButton::clicked, this, plat::guard(this, &TFormcwskgl::rbbClick));
    // A click on a head loads that head's lines.
    connect(DBGridEh4, &QAbstractItemView::clicked, this, plat::guard(this, &TFormcwskgl::DBGridEh4CellClick));
    return tab;
}

void TFormcwskgl::firstShow()
{
    // Every period defaults to the last 30 days: start 30 days before today, end today, on tab 1,
    // the history tab and tab 3.
    const QDate today = plat::today();
    Edit1->clear();
    for (QLineEdit* e : {Edit2, Edit6, Edit8})
        e->setText(plat::dateText(today.addDays(-30)));
    for (QLineEdit* e : {Edit3, Edit7, Edit9})
        e->setText(plat::dateText(today));
    // The number of working heads decides whether tab 1 shows lines at once: with zero or one head
    // the working lines are opened in insertion order, with two or more tab 1 stays empty until a
    // run.
    try {
        plat::Dataset& count = *dbhouse->qsumbd;
        count.close();
        count.open(QStringLiteral("select count(*) as expr1001  from x_cwhzb   "));
        const qint64 heads = count.asInteger(QStringLiteral("expr1001"));
        count.close();
        if (heads <= 1)
            dbhouse->qcwhzbd->open(LinesInOrder);
        // Tab 3 always starts on the unfiltered heads.
        rbb1->setChecked(true);
        openHeads();
    } catch (const plat::DbError& e) {
        plat::reportFailure(this, e);
    }
    // Blocked so the switch to tab 0 does not reach pgcChange, which would close qcwhzbd right
    // after it was opened above.
    const QSignalBlocker block(pgc);
    pgc->setCurrentIndex(0);
}

void TFormcwskgl::closeDatasets()
{
    dbhouse->qcwhzbd->close();
    dbhouse->qckhzcx->close();
    dbhouse->qckmxcx->close();
}

void TFormcwskgl::pgcChange(int index)
{
    // Selecting tab 1 closes its lines, so it shows an empty grid until the next run; selecting
    // the history tab runs its query; the batch tab (index 2) keeps what it shows.
    if (index == 0)
        dbhouse->qcwhzbd->close();
    else if (index == 1)
        history->BitBtn10Click();
}

void TFormcwskgl::openHeads()
{
    plat::Dataset& heads = *dbhouse->qplhz;
    heads.close();
    // 所有 lists every head; otherwise :t0 is bound to 0, so 欠款记录 keeps heads with bqjyje above 0
    // and 结清款记录 those at 0 or below. Example: a head with bqjyje 150 appears under 欠款记录, one with
    // 0 or -20 under 结清款记录.
    if (rbb1->isChecked()) {
        heads.setSql(HeadsInOrder);
    } else {
        heads.setSql(rbb2->isChecked() ? QStringLiteral("select * from x_cwhzb where bqjyje> :t0  order by iid ")
                                       : QStringLiteral("select * from x_cwhzb where bqjyje<= :t0  order by iid "));
        heads.setNumber(QStringLiteral("t0"), 0);
    }
    heads.open();
    // Moving to the first head before loading lines keeps the line grid on the head the heads grid
    // shows as current after each refilter.
    heads.first();
    openLinesOfCurrentHead();
}

void TFormcwskgl::openLinesOfCurrentHead()
{
    plat::Dataset& lines = *dbhouse->qplmx;
    // Closed first so the new statement and parameter take effect on open.
    lines.close();
    lines.setSql(LinesOfHead);
    lines.setText(QStringLiteral("khbh"), dbhouse->qplhz->text(QStringLiteral("khmc")));
    lines.open();
}

void TFormcwskgl::rbbClick()
{
    try {
        openHeads();
    } catch (const plat::DbError& e) {
        plat::reportFailure(this, e);
    }
}

void TFormcwskgl::DBGridEh4CellClick()
{
    plat::Dataset& heads = *dbhouse->qplhz;
    // Clicks are ignored while the heads are closed or empty, so no line query runs without a
    // current head.
    if (!heads.active() || heads.isEmpty())
        return;
    try {
        openLinesOfCurrentHead();
    } catch (const plat::DbError& e) {
        plat::reportFailure(this, e);
    }
}

void TFormcwskgl::releaseWorkingGrids()
{
    // Closes every dataset that reads the working tables, so no grid reads them while a run or
    // delete rewrites them.
    dbhouse->qcwhzbd->close();
    dbhouse->qplhz->close();
    dbhouse->qplmx->close();
}

void TFormcwskgl::setRunning(bool running)
{
    // Each call with true must be followed by one with false: QApplication stacks override
    // cursors, so an unmatched call leaves the wait cursor showing.
    setEnabled(!running);
    if (running)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TFormcwskgl::BitBtn1Click()
{
    // Checks run customer, start, end; the first failing box stops everything before any grid is
    // touched.
    const auto customer = forms::requireText(Edit1, QStringLiteral("客户名称不能为空！"));
    if (!customer)
        return;
    const auto start = periodDate(Edit2, QStringLiteral("账期开始日期"));
    if (!start)
        return;
    const auto end = periodDate(Edit3, QStringLiteral("账期截止日期"));
    if (!end)
        return;
    // The previous statement stays on screen when the run fails.
    const QString shown = dbhouse->qcwhzbd->sql();
    const bool wasOpen = dbhouse->qcwhzbd->active();
    releaseWorkingGrids();
    setRunning(true);
    bool done = false;
    plat::ProgressReporter progress(pgg1);
    try {
        // Rewrites the working tables for one customer over the period, moving pgg1 as it goes.
        reconcile::RunOneCustomer(*customer, *start, *end, progressOn(progress));
        progress.finish();
        done = true;
    } catch (const plat::DbError& e) {
        // The window is unlocked and the cursor restored while the failure message shows, then
        // locked again so the cleanup below ends with one matching setRunning(false).
        setRunning(false);
        plat::reportFailure(this, e);
        setRunning(true);
    }
    try {
        // Success shows the new statement by pxdrq; failure reopens the previous statement only if
        // tab 1 showed one; tab 3's heads are reloaded either way, since the run rewrote the
        // tables.
        if (done)
            dbhouse->qcwhzbd->open(LinesInSortOrder);
        else if (wasOpen)
            dbhouse->qcwhzbd->open(shown);
        openHeads();
    } catch (const plat::DbError&) {
        // The grids stay empty; the next run or opening shows the statement again.
    }
    // The bar returns to 0 after both outcomes.
    pgg1->setValue(0);
    setRunning(false);
}

void TFormcwskgl::BitBtn18Click()
{
    const auto start = periodDate(Edit8, QStringLiteral("账期开始日期"));
    if (!start)
        return;
    const auto end = periodDate(Edit9, QStringLiteral("账期截止日期"));
    if (!end)
        return;
    // Saved before the release so tab 1 can be restored on failure; after a successful batch run
    // tab 1 stays closed until its own run.
    const bool tabOneOpen = dbhouse->qcwhzbd->active();
    const QString tabOneSql = dbhouse->qcwhzbd->sql();
    releaseWorkingGrids();
    setRunning(true);
    plat::ProgressReporter progress(pgg2);
    try {
        // Rewrites the working tables for every customer, with pgg2 as the bar.
        reconcile::RunAllCustomers(*start, *end, progressOn(progress));
        progress.finish();
    } catch (const plat::DbError& e) {
        setRunning(false);
        plat::reportFailure(this, e);
        setRunning(true);
        // The restore can fail as well; that error is dropped, since the run's own error was
        // reported already.
        try {
            if (tabOneOpen)
                dbhouse->qcwhzbd->open(tabOneSql);
        } catch (const plat::DbError&) {
        }
    }
    try {
        // Heads are reloaded after success and failure alike; a failure here leaves tab 3 empty.
        openHeads();
    } catch (const plat::DbError&) {
    }
    pgg2->setValue(0);
    setRunning(false);
}

void TFormcwskgl::deleteWorkingStatement(bool batchTab)
{
    // The shown dataset only decides whether there is anything to delete; the statements below
    // empty both working tables entirely, whichever tab asked.
    plat::Dataset& shown = batchTab ? *dbhouse->qplhz : *dbhouse->qcwhzbd;
    if (!shown.active() || shown.isEmpty())
        return;
    // Nothing is removed without a yes.
    if (!plat::askYesNo(this, QStringLiteral("您确定要删除当前对账数据吗？")))
        return;
    // A delete that fails leaves the statement stored, and the grids show it as before.
    const bool tabOneOpen = dbhouse->qcwhzbd->active();
    const QString tabOneSql = dbhouse->qcwhzbd->sql();
    releaseWorkingGrids();
    bool deleted = false;
    try {
        // Lines and then heads are deleted in one transaction on bdado; commit is reached only
        // when both deletes ran.
        plat::Transaction transaction(dbhouse->bdado);
        dbhouse->qupbd->execSql(QStringLiteral("delete from x_cwmxb "));
        dbhouse->qupbd->execSql(QStringLiteral("delete from x_cwhzb "));
        transaction.commit();
        deleted = true;
    } catch (const plat::DbError& e) {
        plat::reportFailure(this, e);
    }
    try {
        // After a successful delete from tab 1 its grid reopens on the now empty lines; from tab
        // 3, tab 1 stays closed. A failed delete restores tab 1 as it was.
        if (deleted && !batchTab)
            dbhouse->qcwhzbd->open(LinesInOrder);
        else if (!deleted && tabOneOpen)
            dbhouse->qcwhzbd->open(tabOneSql);
        openHeads();
    } catch (const plat::DbError&) {
        // The grids stay empty; the next run or opening shows the statement again.
    }
    // Success is confirmed only after the grids were reopened.
    if (deleted)
        plat::showInfo(this, QStringLiteral("数据删除成功！"));
}

void TFormcwskgl::BitBtn4Click()
{
    deleteWorkingStatement(false);
}

void TFormcwskgl::BitBtn29Click()
{
    deleteWorkingStatement(true);
}

void TFormcwskgl::BitBtn3Click()
{
    // Saving needs tab 1 to show lines, the clerk's yes and a filled customer box, checked in that
    // order.
    plat::Dataset& lines = *dbhouse->qcwhzbd;
    if (!lines.active() || lines.isEmpty())
        return;
    if (!plat::askYesNo(this, QStringLiteral("您确定要保存当前的对账数据吗？")))
        return;
    if (!forms::requireText(Edit1, QStringLiteral("客户名称不能为空！")))
        return;
    try {
        // The statement is saved under its own customer and period, as its head holds them.
        plat::Dataset& head = *dbhouse->qcxbd;
        head.close();
        // The first working head by iid supplies the customer key and period stamped on every
        // saved row; with no head the method returns without saving or message.
        head.open(QStringLiteral("select * from x_cwhzb order by iid "));
        if (head.isEmpty())
            return;
        const QString khbh = head.text(QStringLiteral("khbh"));
        const QDateTime ksrq = head.asDateTime(QStringLiteral("ksrq"));
        const QDateTime jsrq = head.asDateTime(QStringLiteral("jsrq"));

        // Every delete and insert below runs in one transaction on adoacccon; commit is the last
        // step, so a failure part way never reaches it.
        plat::Transaction transaction(dbhouse->adoacccon);
        plat::Dataset& qup = *dbhouse->qup;
        qup.close();
        // Any saved statement with the same khbh, ksrq and jsrq is removed first, lines before
        // head, so saving the same period twice replaces it instead of adding a second copy.
        qup.setSql(QStringLiteral("delete from x_cwmxb where khbh= :khbh and ksrq= :ksrq and jsrq= :jsrq "));
        qup.setText(QStringLiteral("khbh"), khbh);
        qup.setDateTime(QStringLiteral("ksrq"), ksrq);
        qup.setDateTime(QStringLiteral("jsrq"), jsrq);
        qup.execSql();
        qup.close();
        qup.setSql(QStringLiteral("delete from x_cwhzb where khbh= :khbh and ksrq= :ksrq and jsrq= :jsrq "));
        qup.setText(QStringLiteral("khbh"), khbh);
        qup.setDateTime(QStringLiteral("ksrq"), ksrq);
        qup.setDateTime(QStringLiteral("jsrq"), jsrq);
        qup.execSql();

        plat::Dataset& qins = *dbhouse->qins;
        qins.close();
        qins.setSql(QStringLiteral("insert into x_cwmxb(khbh,khmc,drq,strdrq,djh,spmc,xhgg,dw,sl,dj,je,yfkje,qkje,ye,bzsm,ksrq,jsrq)"
                                   " values(:khbh,:khmc,:drq,:strdrq,:djh,:spmc,:xhgg,:dw,:sl,:dj,:je,:yfkje,:qkje,:ye,:bzsm,:ksrq,:jsrq)"));
        plat::ProgressReporter progress(pgg1);
        // The bar runs from 0 to the number of lines, one step per inserted line.
        progress.start(lines.recordCount());
        // Walks qcwhzbd from its first row, so its current row ends past the last line.
        for (lines.first(); !lines.eof(); lines.next()) {
            // Text fields are copied as text, unchanged.
            for (const char* field : {"khbh", "khmc", "strdrq", "djh", "spmc", "xhgg", "dw", "bzsm"})
                qins.setText(QLatin1String(field), lines.text(QLatin1String(field)));
            // Numeric fields keep NULL as NULL; example: an empty qkje is saved as NULL, not as 0.
            for (const char* field : {"sl", "dj", "je", "yfkje", "qkje", "ye"}) {
                const QString name = QLatin1String(field);
                if (lines.isNull(name))
                    qins.setNull(name);
                else
                    qins.setNumber(name, lines.asFloat(name));
            }
            // drq keeps NULL the same way; ksrq and jsrq come from the head, not from the line.
            if (lines.isNull(QStringLiteral("drq")))
                qins.setNull(QStringLiteral("drq"));
            else
                qins.setDateTime(QStringLiteral("drq"), lines.asDateTime(QStringLiteral("drq")));
            qins.setDateTime(QStringLiteral("ksrq"), ksrq);
            qins.setDateTime(QStringLiteral("jsrq"), jsrq);
            qins.execSql();
            progress.step();
        }
        progress.finish();
        qins.close();
        qins.setSql(QStringLiteral("insert into x_cwhzb(khbh,khmc,lxr,lxdh,czhm,ksrq,jsrq,sqje,bqxsje,bqfkje,bqjyje,dzrq,zdr,zdjh,bzsm)"
                                   " values(:khbh,:khmc,:lxr,:lxdh,:czhm,:ksrq,:jsrq,:sqje,:bqxsje,:bqfkje,:bqjyje,:dzrq,:zdr,:zdjh,:bzsm)"));
        for (const char* field : {"khbh", "khmc", "lxr", "lxdh", "czhm", "zdr", "bzsm"})
            qins.setText(QLatin1String(field), head.text(QLatin1String(field)));
        // zdjh is saved as empty text.
        qins.setText(QStringLiteral("zdjh"), QString());
        for (const char* field : {"sqje", "bqxsje", "bqfkje", "bqjyje"})
            qins.setNumber(QLatin1String(field), head.asFloat(QLatin1String(field)));
        qins.setDateTime(QStringLiteral("ksrq"), ksrq);
        qins.setDateTime(QStringLiteral("jsrq"), jsrq);
        qins.setDateTime(QStringLiteral("dzrq"), head.asDateTime(QStringLiteral("dzrq")));
        qins.execSql();
        transaction.commit();
    } catch (const plat::DbError& e) {
        // The bar is reset and the error reported; commit was not reached and no success message
        // shows.
        pgg1->setValue(0);
        plat::reportFailure(this, e);
        return;
    }
    pgg1->setValue(0);
    plat::showInfo(this, QStringLiteral("数据保存成功，可以到历史对账查询里查询！"));
}

QString TFormcwskgl::btnfhClick()
{
    // The key is read before the refresh; refreshing and moving to the first row put the lines
    // back at the top. A DbError from the refresh reaches the caller.
    const QString key = statementprint::KeyWorkingLines();
    dbhouse->qcwhzbd->refresh();
    dbhouse->qcwhzbd->first();
    return key;
}

QString TFormcwskgl::btnfh3Click()
{
    const QString key = statementprint::KeyWorkingLines();
    try {
        // A failed refresh of qplmx is dropped, so the key is still returned.
        dbhouse->qplmx->refresh();
    } catch (const plat::DbError&) {
    }
    return key;
}

void TFormcwskgl::printStatement(const plat::Dataset& shown, const std::function<void()>& writePrint)
{
    // The server connection is checked before the shown rows are printed.
    dbhouse->ReconnectIfServerLost();
    statementprint::PrintShown(this, shown, writePrint);
}

void TFormcwskgl::BitBtn17Click()
{
    printStatement(*dbhouse->qcwhzbd, [this] {
        // The write step refreshes the lines through btnfhClick, then writes the print with tab
        // 1's customer and period text as typed.
        btnfhClick();
        statementprint::WriteWorkingPrint({Edit1->text(), Edit2->text(), Edit3->text()});
    });
}

void TFormcwskgl::BitBtn22Click()
{
    printStatement(*dbhouse->qplhz, [this] {
        btnfh3Click();
        // Tab 3 prints from the heads and lines datasets as shown; its key step drops refresh
        // errors.
        statementprint::WriteCustomerPrint(*dbhouse->qplhz, *dbhouse->qplmx);
    });
}
