// The rows the windows store, whole and byte for byte: a fixed day of work (a trip of three lines
// saved and reopened, a receipt, a repair order stored and changed, a return registration
// stored, printed and saved again, the statement of a customer saved and printed) is done
// through the windows, and every row of the tables it touched, on the server and the
// workstation, is compared with the dump kept beside this test. QCFLEET_WRITE_STORED_ROWS=1
// writes the dump anew instead.
#include "clock.h"
#include "cwskgl.h"
#include "dbware.h"
#include "editbuffer.h"
#include "hcdj.h"
#include "ledger.h"
#include "pcdgl.h"
#include "wxdjgl.h"
#include "testsystem.h"
#include "windowdriver.h"
#include "xzclys.h"
#include "xzwx.h"
#include "yssave.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// One value as stored, with its type: a text, a number with every digit, a date or time, NULL.
QString storedValue(const QVariant& v)
{
    if (v.isNull())
        return "NULL";
    switch (v.typeId()) {
    case QMetaType::Double:
        return "d:" + QString::number(v.toDouble(), 'g', 17);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return "i:" + v.toString();
    case QMetaType::QDate:
        return "D:" + v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return "T:" + v.toDateTime().toString("yyyy-MM-dd HH:mm:ss.zzz");
    default:
        return "s:'" + v.toString() + "'";
    }
}

QString dumpTable(plat::Connection& connection, const QString& where, const QString& table)
{
    plat::Dataset q("dump", &connection);
    q.open("select * from " + table + " order by iid");
    QString out = "## " + where + " " + table + " (" + QString::number(q.recordCount()) + " rows)\n";
    for (int r = 0; r < q.recordCount(); ++r) {
        QStringList values;
        for (int c = 0; c < q.fieldCount(); ++c)
            values << q.fieldName(c).toLower() + "=" + storedValue(q.valueAt(r, c));
        out += values.join(" | ") + "\n";
    }
    return out;
}

class StoredRowsTest : public ::testing::Test {
protected:
    TestSystem sys;

    void SetUp() override
    {
        plat::fixClock(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        OperatorName = "管理员";
        sys.exec("insert into w_khmcb(khmc,khdz,lxdh) values('晴川物流','武汉市江岸区','027-1234')");
        sys.settings->s_gsmc = "顺达运输公司";
        sys.settings->s_gsdh = "027-8888";
        sys.settings->s_gsdz = "武汉";
    }
    void TearDown() override { plat::releaseClock(); }

    static void type(plat::EditBufferModel& buffer, int row, const QList<QPair<QString, QVariant>>& values)
    {
        for (const auto& [field, value] : values)
            buffer.setValue(row, field, value);
        buffer.post(row);
    }

    void storeTrip()
    {
        TFormxzclys editor;
        editor.BitBtn1Click();
        editor.show();
        plat::EditBufferModel& b = *editor.buffer();
        type(b, 0, {{"djlx", "出车"}, {"khmc", "晴川物流"}, {"cphm", "鄂A12345"}, {"zhdd", "武汉"}, {"xhdd", "长沙"},
                    {"drqc", "2024-03-04"}, {"gls", 350.0}, {"hwmc", "钢材"}, {"zl", 10.5}, {"yfdj", 50.25},
                    {"zhyzje", 12.3}, {"jzfs", "微信"}, {"jyje", 800.75}, {"qtxhje", 45.5}, {"qtzcmx", "停车费:45.5"},
                    {"glje", 210.0}, {"gzje", 300.0}, {"yskje", 100.5}, {"bzsm", "急件"}});
        type(b, 1, {{"djlx", "回车"}, {"khmc", "晴川物流"}, {"cphm", "鄂A12345"}, {"zhdd", "长沙"}, {"xhdd", "武汉"},
                    {"hwmc", "水泥"}, {"zl", 3.0}, {"yfdj", 100.0}, {"jzfs", "现金"}});
        type(b, 2, {{"khmc", "北京货运"}, {"cphm", "鄂B1"}, {"hwmc", "木材"}, {"zl", 1.25}, {"yfdj", 33.3}, {"yskje", 41.6}});
        press(editor, "BitBtn2");
    }

    // 修改 of the stored trip: the buffer as the editor loads it, a received amount changed.
    void modifyTrip()
    {
        TFormxzclys editor;
        StoredTripHeader h;
        h.djrq = QDate(2024, 3, 5);
        h.nf = 2024;
        h.yf = 3;
        h.zdjh = sys.scalar("select zdjh from w_ysmxb order by iid");
        h.skr = "管理员";
        editor.show();
        editor.LoadTrip(h);
        type(*editor.buffer(), 1, {{"yskje", 150.0}});
        press(editor, "BitBtn2");
        editor.LoadTrip(h);
    }

    void bookReceipt()
    {
        ledger::BookSingleReceipt({.qkdh = sys.scalar("select djh from w_ysmxb order by iid"), .zy = "运费", .hkje = 33.33,
                                   .djrq = QDate(2024, 3, 6), .khmc = "晴川物流", .khbh = "鄂A12345", .skfs = "现金"});
    }

    void storeRepair()
    {
        TFormxzwx editor;
        editor.BitBtn1Click();
        editor.show();
        fill(editor, {{"Edit2", "鄂A12345"}, {"Edit3", "东风修理厂"}, {"Edit5", "120.5"}});
        type(*editor.buffer(), 0, {{"pjmc", "刹车片"}, {"sl", 2.0}, {"dj", 85.5}});
        type(*editor.buffer(), 1, {{"pjmc", "机油"}, {"sl", 4.0}, {"dj", 36.6}});
        editor.grid()->posted();
        press(editor, "BitBtn2");
    }

    // 修改维修 from the list: the stored order opened, a line's quantity changed and saved.
    void modifyRepair()
    {
        TFormwxdjgl list;
        list.show();
        const auto answer = whenShown<TFormxzwx>([](TFormxzwx* e) {
            e->buffer()->setValue(1, "sl", 5.0);
            e->buffer()->post(1);
            e->grid()->posted();
            press(*e, "BitBtn2");
        });
        list.BitBtn3Click();
    }

    void storeReturn()
    {
        sys.exec("insert into w_pcb(drq,djh,cclx,cphm,sscd,pclb,sjxm,ksaddr,jsaddr,khmc,bmmc,ysdj,wddj,sfhc,bzsm) "
                 "values('2024-03-03 00:00:00','PC1','出车','鄂A12345','一车队','外调','张三','武汉','长沙','晴川物流','运输部',12.5,10,'否','')");
        TFormpcdgl list;
        list.show();
        ASSERT_TRUE(list.dataset().locate("djh", "PC1"));
        TFormhcdj d;
        d.loadOrder(list.dataset());
        type(*d.buffer(), 0, {{"wzmc", "钢卷"}, {"sl", 10.0}, {"xs", 1.0}});
        type(*d.buffer(), 1, {{"wzmc", "盘螺"}, {"sl", 2.5}, {"xs", 0.4}});
        d.grid()->posted();
        fill(d, {{"Edit15", "TDH-1"}});
        d.BitBtn1Click();
        d.BitBtn4Click(); // no template beside the program: only the print tables are filled
        // The stored registration opened again and saved with another return bill number.
        TFormhcdj again;
        again.loadOrder(list.dataset());
        fill(again, {{"Edit15", "TDH-2"}});
        again.BitBtn1Click();
    }

    void saveAndPrintStatement()
    {
        TFormcwskgl window;
        window.show();
        window.Edit1->setText("晴川物流");
        window.Edit2->setText("2024-03-01");
        window.Edit3->setText("2024-03-31");
        press(window, "BitBtn1");
        window.BitBtn3Click();
        window.BitBtn17Click();
    }
};

TEST_F(StoredRowsTest, ADayOfWorkStoresExactlyTheRowsKeptBesideThisTest)
{
    storeTrip();
    modifyTrip();
    bookReceipt();
    storeRepair();
    modifyRepair();
    storeReturn();
    // The return bill's print tables, before the statement's print fills them anew.
    QString dump;
    for (const char* table : {"tb_khb", "tb_mxb"})
        dump += dumpTable(dbhouse->bdado, "return print", table);
    saveAndPrintStatement();

    for (const char* table : {"w_ysmxb", "w_yshzb", "dd_hkb", "w_wxhzb", "w_wxmxb", "w_pcb", "w_hchzb", "w_hcmxb",
                              "x_cwhzb", "x_cwmxb"})
        dump += dumpTable(dbhouse->adoacccon, "server", table);
    for (const char* table : {"w_ysmxb", "w_wxmxb", "w_yswzb", "x_cwmxb", "tb_khb", "tb_mxb"})
        dump += dumpTable(dbhouse->bdado, "local", table);
    // Every action stored something.
    for (const char* table : {"server w_ysmxb", "server dd_hkb", "server w_wxmxb", "server w_hcmxb", "server x_cwmxb",
                              "local w_ysmxb", "local tb_khb", "local tb_mxb", "return print tb_mxb"})
        EXPECT_FALSE(dump.contains(QString("## ") + table + " (0 rows)")) << table;

    const QString path = QStringLiteral(QCFLEET_STORED_ROWS_DIR "/") + (TestSystem::postgres() ? "postgres.txt" : "sqlite.txt");
    QFile file(path);
    if (qEnvironmentVariableIntValue("QCFLEET_WRITE_STORED_ROWS") == 1) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(dump.toUtf8());
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QStringList expected = QString::fromUtf8(file.readAll()).split('\n');
    const QStringList actual = dump.split('\n');
    for (int i = 0; i < std::max(expected.size(), actual.size()); ++i)
        ASSERT_EQ(actual.value(i), expected.value(i)) << "line " << i + 1;
}

} // namespace
