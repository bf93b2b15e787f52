// The transport queries as the clerk uses them: the line query's dates, the profit per order and
// per plate, the wages with their totals, and the whole-trip statistics kept on the workstation.
#include "clllcx.h"
#include "clmttj.h"
#include "clock.h"
#include "clyscx.h"
#include "fieldtext.h"
#include "noisyamounts.h"
#include "sjgzcx.h"
#include "storedorder.h"
#include "paintlog.h"
#include "testsystem.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The values of one stored order. store copies them into a StoredOrder, with profit derived from
// them.
struct Line {
    QString djh, zdjh, cphm, djrq;
    int nf = 0, yf = 0;
    double zsrje = 0, zzcje = 0, gzje = 0;
};

class TripQueriesTest : public ::testing::Test {
protected:
    TestSystem sys;

    // Query defaults such as the 90-day window and the current year are computed from this fixed
    // date, 2024-03-31.
    void SetUp() override { plat::fixClock(QDateTime(QDate(2024, 3, 31), QTime(9, 0))); }
    // A stored order: its line and its head, with the money that the queries sum.
    void store(const Line& l)
    {
        StoredOrder o;
        o.djh = l.djh, o.zdjh = l.zdjh, o.cphm = l.cphm, o.djrq = l.djrq, o.nf = l.nf, o.yf = l.yf;
        // Profit is income minus expense, for example YS1 100 − 30 = 70, and the freight equals
        // the income.
        o.income = l.zsrje, o.expense = l.zzcje, o.profit = l.zsrje - l.zzcje, o.wage = l.gzje, o.freight = l.zsrje;
        o.hwmc = "货";
        storeOrder(sys, o);
    }
    void storeSample()
    {
        // The sample has two plates in trip ZH1, one February order and one order from the
        // previous year.
        store({"YS1", "ZH1", "鄂A1", "2024-03-01", 2024, 3, 100, 30, 10});
        store({"YS2", "ZH1", "鄂A2", "2024-03-01", 2024, 3, 200, 50, 20}); // the same trip, another plate
        store({"YS3", "ZH2", "鄂A1", "2024-02-10", 2024, 2, 50, 10, 5});
        store({"YS4", "ZH3", "鄂A1", "2023-12-20", 2023, 12, 70, 0, 7});
    }
    static QStringList rows(const plat::ListGrid* grid, const QStringList& fields)
    {
        QStringList out;
        // Each shown row is mapped to its dataset row and read through cellText, using a column
        // that carries only the field name. The cells are joined by "|".
        for (int r = 0; r < grid->rowCountShown(); ++r) {
            QStringList cells;
            for (const QString& f : fields) {
                plat::GridColumn c;
                c.field = f;
                cells << grid->cellText(grid->datasetRow(r), c);
            }
            out << cells.join("|");
        }
        return out;
    }
    template <class W>
    static void set(W& w, const char* name, const QString& text)
    {
        // When no line edit has the name, a combo box with it is set instead.
        if (auto* box = w.template findChild<QLineEdit*>(name))
            box->setText(text);
        else
            w.template findChild<QComboBox*>(name)->setCurrentText(text);
    }
    template <class W>
    static void click(W& w, const char* name) { w.template findChild<QPushButton*>(name)->click(); }
};

TEST_F(TripQueriesTest, LineQueryListsTheLast90DaysWithSums)
{
    storeSample();
    TFormclyscx query;
    query.show();
    // The window opens with the last 90 days from 2024-03-31, so YS4 (2023-12-20) is left out. The
    // footer is 100 + 200 + 50 = 350.00.
    EXPECT_EQ(rows(query.grid(), {"djh"}), (QStringList{"YS1", "YS2", "YS3"}));
    EXPECT_EQ(query.grid()->footerText("zsrje"), "350.00");
    set(query, "Edit6", "YS3");
    click(query, "BitBtn1");
    EXPECT_EQ(rows(query.grid(), {"djh"}), QStringList{"YS3"});
}

TEST_F(TripQueriesTest, ProfitPerOrderAndPerPlateByYearAndMonth)
{
    storeSample();
    TFormclllcx query;
    query.show();
    // The current year, every month: one row per order.
    EXPECT_EQ(rows(query.detailGrid(), {"djh", "zsrje", "btllje"}), (QStringList{"YS1|100|70", "YS2|200|150", "YS3|50|40"}));
    EXPECT_EQ(query.detailGrid()->footerText("btllje"), "260.00");
    const struct {
        const char *plate, *year, *month;
        QStringList listed;
    } cases[] = {
        {"", "2024", "所有", {"鄂A1|150|40|110", "鄂A2|200|50|150"}},
        {"A1", "", "所有", {"鄂A1|220|40|180"}},
        {"", "2024", "2", {"鄂A1|50|10|40"}},
    };
    for (const auto& c : cases) {
        set(query, "Edit4", c.plate);
        set(query, "Edit5", c.year);
        set(query, "cbyf2", c.month);
        click(query, "BitBtn2");
        // expr1001 to expr1003 are the per-plate sums of income, expense and profit.
        EXPECT_EQ(rows(query.summaryGrid(), {"cphm", "expr1001", "expr1002", "expr1003"}), c.listed) << c.plate << c.year << c.month;
    }
    set(query, "Edit2", "二〇二四");
    click(query, "BitBtn1");
    // A year that is not a number is refused with one message, and the detail query is left
    // closed.
    EXPECT_EQ(sys.answers.texts(), QStringList{"年份不是有效的数值！"});
    EXPECT_FALSE(query.detailGrid()->dataset()->active());
}

TEST_F(TripQueriesTest, WagesComeFromTheHeadsAndTheTotalEqualsTheListedWages)
{
    storeSample();
    TFormsjgzcx query;
    query.show();
    // Wages come from the heads' gzje, for 2024 only on opening: 10 + 5 + 20 = 35.00.
    EXPECT_EQ(rows(query.detailGrid(), {"cphm", "djh", "gzje"}), (QStringList{"鄂A1|YS1|10", "鄂A1|YS3|5", "鄂A2|YS2|20"}));
    EXPECT_EQ(query.detailTotal(), "35.00");
    set(query, "Edit5", "");
    click(query, "BitBtn2");
    // With Edit5 emptied, the 2023 order counts too: 鄂A1 10 + 5 + 7 = 22, for a total of 42.00.
    EXPECT_EQ(rows(query.summaryGrid(), {"cphm", "expr1001"}), (QStringList{"鄂A1|22", "鄂A2|20"}));
    EXPECT_EQ(query.summaryTotal(), "42.00");
}

TEST_F(TripQueriesTest, TripStatisticsGroupTheTripsAndAFailureKeepsThePreviousResult)
{
    storeSample();
    {
        TFormclmttj stats;
        stats.show();
        EXPECT_EQ(stats.grid()->rowCountShown(), 0); // nothing queried on opening
        set(stats, "Edit2", "");
        // The window must be exposed so that the progress bar's paints are logged.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&stats));
        PaintLog log(stats.progressBar());
        click(stats, "BitBtn1");
        // A trip whose lines differ in plate gives a row per plate, in plate order.
        EXPECT_EQ(rows(stats.grid(), {"zdjh", "cphm", "zsrje", "btllje"}),
                  (QStringList{"ZH1|鄂A1|100|70", "ZH1|鄂A2|200|150", "ZH2|鄂A1|50|40", "ZH3|鄂A1|70|70"}));
        EXPECT_EQ(stats.grid()->footerText("btllje"), "330.00");
        EXPECT_EQ(stats.progressBar()->value(), 0);
        EXPECT_EQ(log.highestValue(), 4); // a step per result row, the last one drawn
        EXPECT_LE(log.paints.size(), log.allowedPaints());
    }
    // The next opening shows the stored result without querying.
    store({"YS5", "ZH4", "鄂A3", "2024-03-02", 2024, 3, 1, 0, 0});
    TFormclmttj stats;
    stats.show();
    EXPECT_EQ(stats.grid()->rowCountShown(), 4);

    // A run that fails while storing keeps the previous result.
    dbhouse->bdado.run("create trigger test_refuse_trip before insert on x_clmttjb when new.zdjh='ZH4' "
                       "begin select raise(abort, 'refused'); end");
    set(stats, "Edit2", "");
    click(stats, "BitBtn1");
    // The run shows one message, re-enables the window and leaves the stored table at the previous
    // four rows.
    EXPECT_EQ(sys.answers.texts().size(), 1);
    EXPECT_TRUE(stats.isEnabled());
    EXPECT_EQ(sys.localScalar("select count(*) from x_clmttjb"), "4");
    dbhouse->bdado.run("drop trigger test_refuse_trip");
    // With the trigger gone, the same query stores and shows all five trips.
    click(stats, "BitBtn1");
    EXPECT_EQ(stats.grid()->rowCountShown(), 5);
}

// Thousands of amounts whose double sum reads as noise: every sum the database adds per group,
// and the footers over them, read as the decimal sum; two and three decimals alike.
TEST_F(TripQueriesTest, SumsPerGroupReadAsTheDecimalSumOfTheirAmounts)
{
    const NoisyAmounts cents = NoisyAmounts::make(2), mills = NoisyAmounts::make(3);
    const auto exec = [&](const QString& sql) { sys.exec(sql); };
    // Row YSi gets the i-th two-decimal amount as zsrje and the i-th three-decimal amount as
    // zzcje.
    cents.insert(exec, "insert into w_ysmxb(djh,zdjh,nf,yf,djrq,drqc,cphm,zsrje,zzcje,btllje) values",
                 [&](int i, const QString& amount) {
                     return QString("('YS%1','ZH1',2024,3,'2024-03-01 00:00:00','2024-03-01 00:00:00','鄂A1',%2,%3,0)")
                         .arg(QString::number(i), amount, mills.amounts.at(i));
                 });
    cents.insert(exec, "insert into w_yshzb(djh,nf,yf,djrq,cphm,gzje) values", [](int i, const QString& amount) {
        return QString("('YS%1',2024,3,'2024-03-01 00:00:00','鄂A1',%2)").arg(i).arg(amount);
    });
    // The expected cell texts are the exact decimal sums, formatted the way the program shows
    // numbers.
    const QString cent = plat::floatText(cents.exact.toDouble()), mill = plat::floatText(mills.exact.toDouble());

    TFormclllcx profit;
    profit.show();
    ASSERT_EQ(profit.detailGrid()->rowCountShown(), 3000);
    EXPECT_EQ(profit.detailGrid()->footerText("zsrje"), plat::moneyText(cents.exact.toDouble()));
    click(profit, "BitBtn2");
    // All rows share one plate, so the summary has one row: the income sum and the expense sum.
    EXPECT_EQ(rows(profit.summaryGrid(), {"expr1001", "expr1002"}), QStringList{cent + "|" + mill});

    TFormsjgzcx wages;
    wages.show();
    click(wages, "BitBtn2");
    EXPECT_EQ(rows(wages.summaryGrid(), {"expr1001"}), QStringList{cent});
    EXPECT_EQ(wages.summaryTotal(), plat::moneyText(cents.exact.toDouble()));

    TFormclmttj stats;
    stats.show();
    set(stats, "Edit2", "");
    click(stats, "BitBtn1");
    // All rows share trip ZH1 and plate 鄂A1, so the statistics give one row whose income is the
    // decimal sum.
    EXPECT_EQ(rows(stats.grid(), {"zsrje"}), QStringList{cent});
}

} // namespace
