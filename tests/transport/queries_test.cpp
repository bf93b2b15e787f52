// The repair and external-fleet return queries: the last 90 days at opening, filters shared by
// the list and its total, only external fleet returns, and the goods of the return clicked.
#include "clock.h"
#include "dbware.h"
#include "mainframe.h"
#include "querywindow.h"
#include "testsystem.h"
#include "transportwindows.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class QueriesTest : public ::testing::Test {
protected:
    // 90 days before 2024-05-20 is 2024-02-20 (20 + 30 + 31 + 9 days), the lower date each window
    // opens with.
    QueriesTest() { plat::fixClock(QDateTime(QDate(2024, 5, 20), QTime(10, 0))); }
    // The fixed clock is released when the fixture is destroyed.
    ~QueriesTest() override { plat::releaseClock(); }

    TestSystem sys;

    // Reads every record by position, not just the current one.
    static QStringList texts(plat::Dataset& ds, const char* field)
    {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.textAt(r, ds.fieldIndex(field));
        return out;
    }
    // Boxes not named keep their text from before; the cases below depend on that.
    static void filter(QueryWindow& w, const QList<std::pair<const char*, const char*>>& boxes)
    {
        for (const auto& [name, text] : boxes)
            w.box(QString::fromUtf8(name))->setText(QString::fromUtf8(text));
        w.findChild<QPushButton*>("BitBtn1")->click();
    }
};

TEST_F(QueriesTest, RepairsPerPlateAndShopWithTheirTotal)
{
    // WX3 (2024-01-01) lies before 2024-02-20, so it shows only once the lower date is cleared.
    const char* rows[][5] = {{"WX1", "2024-05-01", "鄂A12345", "甲修理厂", "100"},
                             {"WX2", "2024-05-02", "粤B12399", "乙修理厂", "50.5"},
                             {"WX3", "2024-01-01", "鄂A12345", "甲修理厂", "999"}};
    for (const auto& r : rows)
        sys.exec(QStringLiteral("insert into w_wxhzb(djh,drq,cphm,wxcmc,wxxm,gsje,pjje,hjje,bzsm) values('%1','%2 00:00:00','%3','%4','',0,0,%5,'')")
                     .arg(r[0], r[1], r[2], r[3], r[4]));
    TFormclwxcx w;
    w.show();
    EXPECT_EQ(w.box("Edit2")->text(), "2024-02-20");
    EXPECT_EQ(texts(*dbhouse->qwxhz, "djh"), QStringList({"WX1", "WX2"}));
    // 100 + 50.5 in column 1, shown as money.
    EXPECT_EQ(w.totalText(1), "150.50");

    // The boxes carry over: case 2 empties the plate set by case 1, case 3 empties the lower date,
    // and case 4 keeps it empty.
    const struct {
        QList<std::pair<const char*, const char*>> boxes;
        QStringList shown;
        const char* total;
    } cases[] = {
        {{{"Edit1", "A123"}}, {"WX1"}, "100.00"}, // any part of the plate
        {{{"Edit1", ""}, {"Edit4", "乙"}}, {"WX2"}, "50.50"},
        {{{"Edit4", "甲"}, {"Edit2", ""}}, {"WX1", "WX3"}, "1099.00"},
        {{{"Edit4", "丙"}}, {}, "0.00"},
    };
    for (const auto& c : cases) {
        filter(w, c.boxes);
        EXPECT_EQ(texts(*dbhouse->qwxhz, "djh"), c.shown);
        EXPECT_EQ(w.totalText(1), c.total);
    }
    // With a bad upper date the dataset stays closed and one message names the date.
    filter(w, {{"Edit3", "2024-02-30"}});
    EXPECT_FALSE(dbhouse->qwxhz->active());
    EXPECT_EQ(sys.answers.lastText(), "维修日期不是有效的日期！");
}

TEST_F(QueriesTest, RepairPartsPerSupplierWithTheirTotal)
{
    const char* rows[][5] = {{"WX1", "2024-05-01", "鄂A12345", "甲配件", "20"},
                             {"WX1", "2024-05-01", "鄂A12345", "乙配件", "30"},
                             {"WX2", "2024-05-03", "鄂A55555", "甲配件", "7.25"}};
    for (const auto& r : rows)
        sys.exec(QStringLiteral("insert into w_wxmxb(djh,drq,cphm,gysmc,je,pjmc,sl,dj) values('%1','%2 00:00:00','%3','%4',%5,'刹车片',1,%5)")
                     .arg(r[0], r[1], r[2], r[3], r[4]));
    TFormclwxcxgys w;
    w.show();
    // All three lines of WX1 and WX2 fall in the window; 20 + 30 + 7.25 = 57.25.
    EXPECT_EQ(dbhouse->qwxhz->recordCount(), 3);
    EXPECT_EQ(w.totalText(1), "57.25");
    filter(w, {{"Edit4", "甲"}});
    EXPECT_EQ(texts(*dbhouse->qwxhz, "je"), QStringList({"20", "7.25"}));
    EXPECT_EQ(w.totalText(1), "27.25");
    // Edit4 still holds 甲, so only WX1's 甲 line of 20 is left.
    filter(w, {{"Edit1", "12345"}});
    EXPECT_EQ(w.totalText(1), "20.00");
}

TEST_F(QueriesTest, ExternalFleetReturnsWithTheirGoods)
{
    // TD3 is 内调 and is never listed; columns 1 and 3 sum wdje (300 + 200.5) and sjsl (30 + 20),
    // the latter with no decimals.
    const char* heads[][5] = {{"TD1", "外调", "300", "30", "晴川物流"}, {"TD2", "外调", "200.5", "20", "长江物流"}, {"TD3", "内调", "999", "99", "晴川物流"}};
    for (const auto& h : heads)
        sys.exec(QStringLiteral("insert into w_hchzb(zdtddjh,pcdjh,drq,cphm,pclb,wdje,sjsl,jsje,khmc,tddjh) values('%1','PC%1','2024-05-10 00:00:00','鄂A12345','%2',%3,%4,1,'%5','')")
                     .arg(h[0], h[1], h[2], h[3], h[4]));
    // TD1 gets two goods lines, the others one each.
    for (const char* line : {"TD1", "TD1", "TD2", "TD3"})
        sys.exec(QStringLiteral("insert into w_hcmxb(zdtddjh,pcdjh,wzmc,sjsl) values('%1','PC%1','钢卷',10)").arg(line));
    TFormwdhcmx w;
    w.show();
    EXPECT_EQ(texts(*dbhouse->qhchz, "zdtddjh"), QStringList({"TD1", "TD2"}));
    EXPECT_EQ(w.totalText(1), "500.50");
    EXPECT_EQ(w.totalText(3), "50");
    // The goods open on the first return listed.
    EXPECT_EQ(texts(*dbhouse->qhcmx, "zdtddjh"), QStringList({"TD1", "TD1"}));

    // A click on the second return shows its goods.
    w.grid()->setCurrentIndex(w.grid()->model()->index(1, 0));
    // The current index is set first, so the click handler reads row 1 (TD2) as current.
    QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, {}, w.grid()->visualRect(w.grid()->model()->index(1, 0)).center());
    EXPECT_EQ(texts(*dbhouse->qhcmx, "zdtddjh"), QStringList({"TD2"}));

    filter(w, {{"Edit4", "长江"}});
    EXPECT_EQ(w.totalText(1), "200.50");
    // With no return listed, both totals read zero and the goods are emptied too.
    filter(w, {{"Edit4", "没有的客户"}});
    EXPECT_EQ(w.totalText(1), "0.00");
    EXPECT_EQ(w.totalText(3), "0");
    EXPECT_TRUE(dbhouse->qhcmx->isEmpty());
}

TEST_F(QueriesTest, WindowsFitTheScreen)
{
    TFormclwxcx a;
    TFormclwxcxgys b;
    TFormwdhcmx c;
    for (QWidget* w : std::initializer_list<QWidget*>{&a, &b, &c}) {
        // Each window must fit within 1024 by 700.
        EXPECT_LE(w->minimumSizeHint().width(), 1024) << w->objectName().toStdString();
        EXPECT_LE(w->minimumSizeHint().height(), 700) << w->objectName().toStdString();
    }
}

TEST(TransportRegistration, QueriesOpenByTheirClassNames)
{
    // Registration puts all four windows in the registry under their class names.
    registerTransportWindows();
    for (const char* name : {"TFormpcdgl", "TFormclwxcx", "TFormclwxcxgys", "TFormwdhcmx"})
        EXPECT_TRUE(plat::WindowRegistry::instance().has(QString::fromLatin1(name))) << name;
}

} // namespace
