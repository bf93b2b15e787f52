// Storing whole trips: lines, heads, the editor's own receipts and the money recomputed from the
// ledger, in one transaction; modifications that leave the ledger alone unless the received
// amount changed; failures that leave everything as it was; two workstations at once.
#include "clock.h"
#include "dberror.h"
#include "editbuffer.h"
#include "ledger.h"
#include "storedorder.h"
#include "testsystem.h"
#include "ysline.h"
#include "yssave.h"

#include <future>
#include <thread>

#include <gtest/gtest.h>

namespace {

struct Line {
    QString khmc, cphm, zhdd, xhdd, hwmc;
    double zl = 0, yfdj = 0, yskje = 0;
    QString jzfs;
};

class TripSaveTest : public ::testing::Test {
protected:
    TestSystem sys;
    std::unique_ptr<plat::EditBufferModel> buffer;

    void SetUp() override
    {
        plat::fixClock(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        buffer = std::make_unique<plat::EditBufferModel>(dbhouse->bdado, TransportLineBuffer());
    }
    // A new trip typed into a fresh buffer, posted line by line as the grid does.
    void typeTrip(const QString& zdjh, const QList<Line>& lines)
    {
        buffer->reset(zdjh);
        for (int i = 0; i < lines.size(); ++i)
            typeLine(i, lines.at(i));
    }
    void typeLine(int row, const Line& l)
    {
        ::typeLine(*buffer, row,
                   {{"khmc", l.khmc}, {"cphm", l.cphm}, {"zhdd", l.zhdd}, {"xhdd", l.xhdd}, {"hwmc", l.hwmc},
                    {"jzfs", l.jzfs}, {"zl", l.zl}, {"yfdj", l.yfdj}, {"yskje", l.yskje}});
    }
    TripHeader header(const QString& zdjh, bool modifying = false)
    {
        TripHeader h;
        h.djrq = QDate(2024, 3, 5);
        h.nf = 2024;
        h.yf = 3;
        h.skr = "张会计";
        h.zdjh = zdjh;
        h.modifying = modifying;
        return h;
    }
    TripSaveResult save(const TripHeader& h)
    {
        DropBlankLines();
        return SaveTrip(h);
    }
    // 修改 of a stored trip, then the received amount of one line changed (or not) and saved.
    TripSaveResult resave(const QString& zdjh, int row = -1, double received = 0)
    {
        TripHeader h = header(zdjh, true);
        h.loadedReceived = LoadTripIntoBuffer(zdjh);
        buffer->reload();
        if (row >= 0) {
            buffer->setValue(row, "yskje", received);
            buffer->post(row);
        }
        return save(h);
    }
    double num(const QString& sql) { return sys.scalar(sql).toDouble(); }
    std::pair<double, double> head(const QString& djh)
    {
        const std::pair<double, double> h{num("select yskje from w_yshzb where djh='" + djh + "'"),
                                          num("select wskje from w_yshzb where djh='" + djh + "'")};
        // The line always carries the head's money.
        EXPECT_EQ(h, std::make_pair(num("select yskje from w_ysmxb where djh='" + djh + "'"),
                                    num("select wskje from w_ysmxb where djh='" + djh + "'")));
        return h;
    }
    QString receipts(const QString& djh)
    {
        plat::Dataset q("t", &dbhouse->adoacccon);
        q.open("select hkje, xh from dd_hkb where qkdh='" + djh + "' order by zddh");
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.text("hkje") + (q.isNull("xh") ? QString() : "#" + q.text("xh"));
        return out.join(' ');
    }
    static QList<Line> twoLines()
    {
        return {{"阿里物流", "鄂A1", "武汉", "长沙", "钢材", 10, 50.25, 100.5, "微信"},
                {"北京货运", "鄂A2", "长沙", "广州", "水泥", 3, 100, 0, "现金"}};
    }
};

TEST_F(TripSaveTest, ANewTripStoresLinesHeadsReceiptsAndTheLedgersMoney)
{
    typeTrip("ZH240305010001", twoLines());
    const TripSaveResult r = save(header("ZH240305010001"));
    EXPECT_FALSE(r.lastWasStored);
    EXPECT_EQ(r.numbers, QStringList({"YS240305010001", "YS240305010002"}));

    EXPECT_EQ(sys.scalar("select count(*) from w_ysmxb where zdjh='ZH240305010001' and jldjlx=1"), "2");
    EXPECT_EQ(sys.scalar("select qtsm from w_yshzb where djh='YS240305010001'"), "武汉->长沙");
    EXPECT_EQ(sys.scalar("select qtsm from w_yshzb where djh='YS240305010002'"), "长沙->广州");
    EXPECT_EQ(sys.scalar("select skr||khmc||hwmc||cphm from w_yshzb where djh='YS240305010001'"), "张会计阿里物流钢材鄂A1");
    // 10 x 50.25 = 502.5 -> 502 (halves to even); income 502, all of it on the head.
    EXPECT_EQ(num("select srje from w_yshzb where djh='YS240305010001'"), 502);
    EXPECT_EQ(num("select yfje from w_ysmxb where djh='YS240305010001'"), 502);

    // The received amount became the order's own receipt; received 0 books none.
    EXPECT_EQ(receipts("YS240305010001"), "100.5#1");
    EXPECT_EQ(sys.scalar("select zy||bz||skfs||khbh||khmc||czy from dd_hkb"), "运费收款应收款微信鄂A1阿里物流管理员");
    EXPECT_EQ(receipts("YS240305010002"), "");
    // Head and line from the ledger, in whole units: 100.5 -> 100, 502 - 100.5 = 401.5 -> 402.
    EXPECT_EQ(head("YS240305010001"), std::make_pair(100.0, 402.0));
    EXPECT_EQ(head("YS240305010002"), std::make_pair(0.0, 300.0));
}

TEST_F(TripSaveTest, ReSavingAModifiedTripMovesTheLedgerOnlyByWhatTheClerkChanged)
{
    typeTrip("ZH240305010001", twoLines());
    save(header("ZH240305010001"));
    // A receipt booked elsewhere afterwards.
    ledger::Receipt other;
    other.qkdh = "YS240305010001";
    other.hkje = 50;
    other.djrq = QDate(2024, 3, 6);
    ledger::BookSingleReceipt(other);
    EXPECT_EQ(head("YS240305010001"), std::make_pair(150.0, 352.0));

    // Unchanged: nothing is booked again; the head is the rounded sum.
    TripSaveResult r = resave("ZH240305010001");
    EXPECT_TRUE(r.lastWasStored);
    EXPECT_EQ(r.numbers, QStringList({"YS240305010001", "YS240305010002"}));
    EXPECT_EQ(receipts("YS240305010001"), "100.5#1 50");
    EXPECT_EQ(head("YS240305010001"), std::make_pair(150.0, 352.0)); // 150.5 -> 150, 351.5 -> 352
    r = resave("ZH240305010001");
    EXPECT_EQ(receipts("YS240305010001"), "100.5#1 50");
    EXPECT_EQ(sys.scalar("select count(*) from w_yshzb"), "2");

    // Changed to 200: the own receipt carries what the other one does not.
    resave("ZH240305010001", 0, 200);
    EXPECT_EQ(receipts("YS240305010001"), "150#1 50");
    EXPECT_EQ(head("YS240305010001"), std::make_pair(200.0, 302.0));

    // A line received elsewhere only, changed: its own receipt is booked for the difference.
    resave("ZH240305010001", 1, 120);
    EXPECT_EQ(receipts("YS240305010002"), "120#1");
    EXPECT_EQ(head("YS240305010002"), std::make_pair(120.0, 180.0));

    // Below what was booked elsewhere: refused before anything is written.
    try {
        resave("ZH240305010001", 0, 30);
        FAIL() << "saved a received amount below the other receipts";
    } catch (const plat::UserError& e) {
        EXPECT_EQ(e.text(), "运输单“YS240305010001”的收款金额30少于已在别处登记的收款50，不能保存！");
    }
    EXPECT_EQ(receipts("YS240305010001"), "150#1 50");
    EXPECT_EQ(head("YS240305010001"), std::make_pair(200.0, 302.0));
}

TEST_F(TripSaveTest, AFailureHalfWayLeavesEverythingAsItWasAndTheNextSaveWritesOnce)
{
    typeTrip("ZH240305010001", {twoLines().at(0)});
    save(header("ZH240305010001"));
    EXPECT_EQ(sys.scalar("select qtsm from w_yshzb"), ""); // one goods line: no route note
    const QString before = sys.scalar("select count(*)||':'||min(iid) from w_ysmxb");

    // A modification that adds a line with a receipt, whose insert fails after the stored order
    // was already replaced.
    dbhouse->adoacccon.run("create unique index test_one_receipt_per_plate on dd_hkb(khbh)");
    TripHeader h = header("ZH240305010001", true);
    h.loadedReceived = LoadTripIntoBuffer("ZH240305010001");
    buffer->reload();
    typeLine(1, {"北京货运", "鄂A1", "长沙", "广州", "水泥", 3, 100, 80, "现金"});
    DropBlankLines();
    EXPECT_THROW(SaveTrip(h), plat::DbError);
    EXPECT_EQ(sys.scalar("select count(*)||':'||min(iid) from w_ysmxb"), before);
    EXPECT_EQ(sys.scalar("select count(*) from w_yshzb"), "1");
    EXPECT_EQ(sys.scalar("select qtsm from w_yshzb"), "");
    EXPECT_EQ(receipts("YS240305010001"), "100.5#1");
    EXPECT_EQ(sys.localScalar("select count(*) from w_ysmxb"), "2"); // the buffer keeps both lines

    // Saved again once the cause is gone: each order once.
    dbhouse->adoacccon.run("drop index test_one_receipt_per_plate");
    const TripSaveResult r = SaveTrip(h);
    EXPECT_FALSE(r.lastWasStored);
    EXPECT_EQ(sys.scalar("select count(*) from w_yshzb"), "2");
    EXPECT_EQ(sys.scalar("select count(*) from dd_hkb"), "2");
    EXPECT_EQ(sys.scalar("select qtsm from w_yshzb where djh='YS240305010002'"), "长沙->广州");
}

TEST_F(TripSaveTest, ANewTripNeverReplacesAStoredOrderAndTakenNumbersGiveWay)
{
    typeTrip("ZH240305010001", {twoLines().at(0)});
    save(header("ZH240305010001"));
    // A second window opened for a new trip before the first saved holds the same whole-trip
    // number, and its blank rows carry it.
    typeTrip("ZH240305010001", {twoLines().at(1)});
    const TripSaveResult r = save(header("ZH240305010001"));
    EXPECT_EQ(r.numbers, QStringList{"YS240305010002"});
    EXPECT_EQ(r.zdjh, "ZH240305010002");
    EXPECT_EQ(sys.scalar("select count(*) from w_yshzb where zdjh='ZH240305010001'"), "1");
    EXPECT_EQ(head("YS240305010001"), std::make_pair(100.0, 402.0));
}

TEST_F(TripSaveTest, TwoWorkstationsSavingNewTripsAtOnceGetDistinctNumbers)
{
    if (!TestSystem::postgres())
        GTEST_SKIP() << "waiting writers on the embedded database are another change's subject";
    // The other workstation's save holds the same numbers in its open transaction.
    std::promise<void> holding;
    std::thread other([&] {
        plat::Connection c("other-workstation");
        ASSERT_TRUE(c.open(dbhouse->adoacccon.params()));
        c.begin();
        c.run("insert into w_yshzb(djh,zdjh,srje,yskje,wskje) values('YS240305010001','ZH240305010001',0,0,0)");
        c.run("insert into w_ysmxb(djh,zdjh,jldjlx) values('YS240305010001','ZH240305010001',1)");
        holding.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        c.commit();
        c.close();
    });
    holding.get_future().wait();
    typeTrip("ZH240305010001", twoLines());
    const TripSaveResult r = save(header("ZH240305010001"));
    other.join();
    EXPECT_EQ(r.numbers, QStringList({"YS240305010002", "YS240305010003"}));
    EXPECT_EQ(r.zdjh, "ZH240305010002");
    EXPECT_EQ(sys.scalar("select count(*) from w_yshzb"), "3");
    EXPECT_EQ(receipts("YS240305010002"), "100.5#1");
}

} // namespace
