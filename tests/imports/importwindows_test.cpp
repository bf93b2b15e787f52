// The goods and customer import window (workbooks written by our own writer, read with the
// spreadsheet's row and column numbering, stored in one transaction), and the reference lists'
// 导入数据 buttons that open the import dialogs; on SQLite and PostgreSQL.
#include "celltips.h"
#include "clock.h"
#include "dbware.h"
#include "drjsy.h"
#include "drpjxx.h"
#include "drwdcl.h"
#include "dyzl.h"
#include "importregistration.h"
#include "jsygl.h"
#include "spcx.h"
#include "wdclgl.h"
#include "importsamples.h"
#include "paintlog.h"
#include "profileimports.h"
#include "shell.h"
#include "workbooktest.h"
#include "xlsreader.h"

#include <QApplication>
#include <QDir>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Adds nothing to WorkbookTest; it groups the profile import tests under their own suite name.
class ProfileImportTest : public WorkbookTest {};

// Date and date-time cells, and trimmed typed dates, give MM-DD, with "1990-5-2" padded to
// "05-02". Eight-digit text or numbers give "03-15" from "19800315". Other text falls back to the
// character rule: characters 4–5, a hyphen, then characters 6–7. So "1990/05/12" gives "/0" + "-"
// + "5/", and "1990" gives only "-".
TEST(BirthdayTextTest, DateCellsAndTypedDatesGiveMonthAndDayOtherTextsTheirCharacters)
{
    using Kind = plat::XlsReader::CellKind;
    const struct {
        Kind kind;
        const char *text, *birthday;
    } cases[] = {
        {Kind::Date, "1990-05-12", "05-12"},          // a date cell
        {Kind::Date, "1990-05-12 08:30:00", "05-12"}, // a date-time cell
        {Kind::Text, " 1990-5-2 ", "05-02"},          // a typed date
        {Kind::Number, "19800315", "03-15"},
        {Kind::Text, "19800315", "03-15"},
        {Kind::Text, "1990/05/12", "/0-5/"},
        {Kind::Text, "199005", "05-"},
        {Kind::Text, "1990", "-"},
        {Kind::Text, "1990-02-30", "-0-2-"}, // no such day: the character rule
        {Kind::Empty, "", ""},
        {Kind::Text, " \t", ""},
    };
    for (const auto& c : cases) {
        // The cell is built by hand, so birthdayText is tested apart from any workbook.
        plat::XlsReader::Cell cell;
        cell.kind = c.kind;
        cell.text = QString::fromUtf8(c.text);
        EXPECT_EQ(md::birthdayText(cell), QString::fromUtf8(c.birthday)) << c.text;
    }
}

// With the clock at 2024-05-20, new numbers continue from this year's highest, 20240000007, so
// they run from 8 to 12. The 2023 number of the stored 张伟 plays no part. 张伟 is replaced, which
// leaves 老客户 plus the 5 imported rows, 6 in all.
TEST_F(ProfileImportTest, CustomersGetConsecutiveNumbersPinyinAndBirthdays)
{
    plat::fixClock(QDateTime(QDate(2024, 5, 20), QTime(9, 30)));
    sys.exec("insert into jf_khzlb(khxm,djh) values('老客户','20240000007')");
    sys.exec("insert into jf_khzlb(khxm,djh) values('张伟','20230000099')");
    const QString path = workbook("customers.xls", {
        {"客户姓名", "性别", "出生日期", "手机号码", "地址", "负责员工"},
        {"张伟", "男", "19800315", "13907150011", "汉阳区", "刘芳"},
        {"陈静", "女", 19921108.0, "13807160012", {}, "刘芳"},
        {},
        {"李四", "男", "1990-5-12"},
        {"王五", {}, "1990"},
        {"赵六"},
    });
    TFormdyzl window;
    sys.answers.answers.append(true);
    sys.answers.files.append({path, 0});
    window.spSkinButton2Click();
    EXPECT_EQ(sys.answers.lastText(), "导入成功！");
    EXPECT_EQ(sys.answers.messages.first().kind, plat::Message::Question);
    EXPECT_EQ(sys.scalar("select count(*) from jf_khzlb"), "6");
    const struct {
        const char *name, *number, *pinyin, *birthday;
    } cases[] = {
        {"张伟", "20240000008", "zw", "03-15"},
        {"陈静", "20240000009", "cj", "11-08"},
        {"李四", "20240000010", "ls", "05-12"},
        {"王五", "20240000011", "ww", "-"},
        {"赵六", "20240000012", "zl", ""},
    };
    for (const auto& c : cases) {
        const QString where = QStringLiteral(" from jf_khzlb where khxm='%1'").arg(c.name);
        EXPECT_EQ(sys.scalar("select djh" + where), c.number) << c.name;
        EXPECT_EQ(sys.scalar("select pyzjh" + where), c.pinyin) << c.name;
        EXPECT_EQ(sys.scalar("select csrq" + where), c.birthday) << c.name;
    }
    // Every imported row carries the fixed clock's date.
    EXPECT_EQ(sys.scalar("select count(*) from jf_khzlb where djrq >= '2024-05-20' and xhrq < '2024-05-21' and zjfs=0"), "5");
    // || yields null if any part is null, so khdh and bz must be stored as '' for this to read
    // "13907150011汉阳区刘芳".
    EXPECT_EQ(sys.scalar("select khsj || addr || ygxm || khdh || bz from jf_khzlb where khxm='张伟'"), "13907150011汉阳区刘芳");
    plat::releaseClock();
}

// The first case replaces 张三 (1) and 李四 (2) with numbers 3 and 4, and leaves 1 and 2 unused. The
// second case keeps 张三 at 1, gives the new 王五 3, and gives the replaced 李四 4, not its old 2.
TEST_F(ProfileImportTest, ImportedAgainCustomersDrawNewNumbersThatNoOtherNameHeld)
{
    plat::fixClock(QDateTime(QDate(2024, 5, 20), QTime(9, 30)));
    const struct {
        const char* title;
        QStringList first, second;
        QStringList stored; // name:number after both imports, by number
    } cases[] = {
        {"the same workbook twice", {"张三", "李四"}, {"张三", "李四"}, {"张三:20240000003", "李四:20240000004"}},
        {"a new name before a replaced one", {"张三", "李四"}, {"王五", "李四"},
         {"张三:20240000001", "王五:20240000003", "李四:20240000004"}},
    };
    for (const auto& c : cases) {
        sys.exec("delete from jf_khzlb");
        for (const QStringList& names : {c.first, c.second}) {
            QList<Cells> rows = {{"客户姓名", "性别", "出生日期", "手机号码", "地址", "负责员工"}};
            for (const QString& name : names)
                rows.append({name});
            const QString path = workbook("customers.xls", rows);
            TFormdyzl window;
            sys.answers.answers.append(true);
            sys.answers.files.append({path, 0});
            window.spSkinButton2Click();
            EXPECT_EQ(sys.answers.lastText(), "导入成功！") << c.title;
        }
        QStringList stored;
        // Only numbers 1 to 4 are probed, and the count check below makes sure no other row
        // exists.
        for (int n = 1; n <= 4; ++n) {
            const QString number = QStringLiteral("2024000000%1").arg(n);
            const QString name = sys.scalar("select khxm from jf_khzlb where djh='" + number + "'");
            if (!name.isEmpty())
                stored << name + ":" + number;
        }
        EXPECT_EQ(stored, c.stored) << c.title;
        EXPECT_EQ(sys.scalar("select count(*) from jf_khzlb"), QString::number(c.stored.size())) << c.title;
    }
    plat::releaseClock();
}

TEST_F(ProfileImportTest, BothImportWindowsDrawTheirBarsSparinglyAndShowTheEnd)
{
    plat::fixClock(QDateTime(QDate(2024, 5, 20), QTime(9, 30)));
    const int count = 3000;
    QList<Cells> drivers = {{"司机姓名", "性别", "联系电话"}}, customers = {{"客户姓名", "性别", "出生日期"}};
    for (int r = 1; r <= count; ++r) {
        // Phones are numbers from 13900000001 to 13900003000.
        drivers.append({QStringLiteral("司机%1").arg(r), "男", 13900000000.0 + r});
        customers.append({QStringLiteral("客户%1").arg(r), "女", "19800315"});
    }
    // The end drawn: the last of the bar's steps (one per stored row, or the sheet's row number).
    const auto expectSparing = [&](const PaintLog& log, const QProgressBar* bar, const char* success, int end) {
        EXPECT_EQ(sys.answers.lastText(), success);
        EXPECT_EQ(log.highestValue(), end) << success;
        EXPECT_LE(log.paints.size(), log.allowedPaints()) << success;
        EXPECT_EQ(bar->value(), 0) << success;
    };
    {
        TFormdrjsy dialog;
        // The window is shown and exposed so the bar really paints; a hidden bar would leave the
        // paint log empty.
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        sys.answers.files.append({workbook("drivers.xls", drivers), 0});
        PaintLog log(dialog.progress());
        dialog.BitBtn1Click();
        expectSparing(log, dialog.progress(), "导入成功", count);
    }
    {
        TFormdyzl window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        sys.answers.answers.append(true);
        sys.answers.files.append({workbook("customers.xls", customers), 0});
        PaintLog log(window.progress());
        window.spSkinButton2Click();
        expectSparing(log, window.progress(), "导入成功！", count + 1);
    }
    plat::releaseClock();
    EXPECT_EQ(sys.scalar("select count(*) from w_jsyb"), QString::number(count));
    EXPECT_EQ(sys.scalar("select count(*) from jf_khzlb"), QString::number(count));
}

// 20249999999 already uses this year's last number, so the first data row, sheet row 2, is
// refused. Nothing new is stored and the bar is reset to 0.
TEST_F(ProfileImportTest, CustomersBeyondTheYearsLastNumberAreRefusedAndNothingIsStored)
{
    plat::fixClock(QDateTime(QDate(2024, 5, 20), QTime(9, 30)));
    sys.exec("insert into jf_khzlb(khxm,djh) values('老客户','20249999999')");
    const QString path = workbook("customers.xls", {
        {"客户姓名", "性别", "出生日期"},
        {"张伟", "男", "19800315"},
        {"陈静", "女"},
    });
    TFormdyzl window;
    sys.answers.files.append({path, 0});
    window.spSkinButton2Click();
    plat::releaseClock();
    EXPECT_TRUE(sys.answers.lastText().contains("第2行")) << sys.answers.lastText().toStdString();
    EXPECT_TRUE(sys.answers.lastText().contains("本年客户编号已用完")) << sys.answers.lastText().toStdString();
    EXPECT_FALSE(sys.answers.texts().contains("导入成功！"));
    EXPECT_EQ(sys.scalar("select djh from jf_khzlb"), "20249999999");
    EXPECT_EQ(window.progress()->value(), 0);
}

// Rows are matched by code and name, and each stored good gets one stock row in jf_kcb. A price
// that does not parse, such as "x", or an empty one becomes 0, so SP2 adds to 0. SP1 adds 32 and
// 45 to 77. Running twice still leaves 2 goods and 2 stock rows.
TEST_F(ProfileImportTest, GoodsReplaceByCodeAndNameWithTheirStockRows)
{
    sys.exec("insert into jf_spmcb(spbh,spmc,dw) values('SP9','','箱')");
    const QString path = workbook("goods.xls", {
        {"商品编号", "商品名称", "单位", "进货单价", "销售单价"},
        {"SP1", "机油", "桶", 32.0, "45"},
        {"SP2", "刹车片", "副", "x", {}},
        {"SP9", {}, "个"}, // no name: removes SP9 without a name, stores nothing
    });
    for (int run = 0; run < 2; ++run) {
        TFormdyzl window;
        sys.answers.files.append({path, 0});
        window.spSkinButton1Click();
        EXPECT_EQ(sys.answers.lastText(), "导入成功！");
    }
    EXPECT_EQ(sys.scalar("select count(*) from jf_spmcb"), "2");
    EXPECT_EQ(sys.scalar("select count(*) from jf_kcb"), "2");
    EXPECT_EQ(sys.scalar("select jhdj + dj from jf_spmcb where spbh='SP1'").toDouble(), 77);
    EXPECT_EQ(sys.scalar("select pyzjh from jf_spmcb where spbh='SP2'"), "scp");
    EXPECT_EQ(sys.scalar("select jhdj + dj from jf_spmcb where spbh='SP2'").toDouble(), 0);
    EXPECT_EQ(sys.answers.fileRequests.last().directory, sys.programDir());
    EXPECT_EQ(sys.answers.fileRequests.last().filters, QStringList({"Excel文件(*.xls)", "所有文件(*.*)"}));

    // No: nothing is read or written. A sheet with only its headings still succeeds.
    sys.answers.clear();
    TFormdyzl window;
    // Answering no ends the import before any file is requested.
    sys.answers.answers.append(false);
    window.spSkinButton1Click();
    EXPECT_TRUE(sys.answers.fileRequests.isEmpty());
    // A sheet with only headings succeeds and removes nothing, so the count stays 2.
    sys.answers.files.append({workbook("headings.xls", {{"商品编号", "商品名称"}}), 0});
    window.spSkinButton1Click();
    EXPECT_EQ(sys.answers.lastText(), "导入成功！");
    EXPECT_EQ(sys.scalar("select count(*) from jf_spmcb"), "2");
}

TEST_F(ProfileImportTest, TheShippedSamplesImportAndOpenFromTheirLabels)
{
    md::WriteImportSamples(sys.programDir());
    const QDir dir(sys.programDir());
    TFormdyzl window;
    sys.answers.files.append({dir.filePath(md::goodsSample()), 0});
    window.spSkinButton1Click();
    sys.answers.files.append({dir.filePath(md::customerSample()), 0});
    window.spSkinButton2Click();
    EXPECT_EQ(sys.scalar("select count(*) from jf_kcb"), "2");
    EXPECT_EQ(sys.scalar("select csrq from jf_khzlb where khxm='陈静'"), "11-08");

    QStringList opened;
    plat::setDesktopOpener([&](const QUrl& url) {
        opened << url.toLocalFile();
        return true;
    });
    // Unlike the parts dialog's label, these labels open the sample workbooks themselves.
    window.Label1Click();
    window.Label2Click();
    // Reset before opened goes out of scope with this test.
    plat::setDesktopOpener({});
    EXPECT_EQ(opened, QStringList({dir.filePath(md::goodsSample()), dir.filePath(md::customerSample())}));
    for (const QString& file : opened)
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
}

// The zero-delay timer is queued before the click. The check expects the click to open a modal
// dialog, which the timer then finds, records and closes. Its title tells which import dialog the
// list's button opened.
TEST_F(ProfileImportTest, ReferenceListsOpenTheirImportDialogs)
{
    registerImportAndFuelWindows();
    QStringList captions;
    auto openImport = [&](plat::ChildWindow& list, const char* button) {
        list.show();
        QTimer::singleShot(0, [&] {
            QWidget* d = QApplication::activeModalWidget();
            ASSERT_NE(d, nullptr);
            captions << d->windowTitle();
            d->close();
        });
        // The button is looked up by its object name; a missing name would give a null pointer
        // here.
        list.findChild<QPushButton*>(QString::fromLatin1(button))->click();
    };
    TFormwdclgl fleet;
    openImport(fleet, "BitBtn7");
    TFormjsygl drivers;
    openImport(drivers, "BitBtn7");
    TFormspcx parts;
    openImport(parts, "spSkinButton5");
    EXPECT_EQ(captions, QStringList({"导入外调车辆", "导入驾驶员记录", "导入配件记录"}));
}

TEST_F(ProfileImportTest, EachImportDialogShowsTheLayoutOfTheWorkbookItAsksFor)
{
    md::WriteImportSamples(sys.programDir());
    const QDir dir(sys.programDir());
    // Collects the visible "sample" table whose first heading matches the file's. The profile
    // window holds two such tables. Row -1 stands for the header row.
    auto shownRows = [](QWidget& dialog, const QString& file) {
        QStringList out;
        for (QTableWidget* t : dialog.findChildren<QTableWidget*>("sample"))
            if (t->isVisible() && t->horizontalHeaderItem(0)->text() == md::sampleTable(file).headings.value(0))
                for (int r = -1; r < t->rowCount(); ++r) {
                    QStringList cells;
                    for (int c = 0; c < t->columnCount(); ++c)
                        cells << (r < 0 ? t->horizontalHeaderItem(c)->text() : t->item(r, c)->text());
                    out << cells.join('|');
                }
        return out;
    };
    auto workbookRows = [&](const QString& file) {
        plat::XlsReader reader;
        EXPECT_TRUE(reader.open(dir.filePath(file)));
        QStringList out;
        for (int r = 0; r < reader.rowCount(); ++r) {
            QStringList cells;
            // Reads only as many columns as the sample table has headings, so extra workbook
            // columns are not compared.
            for (int c = 0; c < md::sampleTable(file).headings.size(); ++c)
                cells << reader.text(r, c);
            out << cells.join('|');
        }
        return out;
    };
    TFormdrwdcl fleet(nullptr);
    TFormdrjsy drivers(nullptr);
    TFormdrpjxx parts(nullptr);
    TFormdyzl profiles;
    const std::pair<QWidget*, QString> cases[] = {{&fleet, md::externalVehicleTemplate()}, {&drivers, md::driverTemplate()},
                                                  {&parts, md::partTemplate()}, {&profiles, md::goodsSample()},
                                                  {&profiles, md::customerSample()}};
    for (const auto& [dialog, file] : cases) {
        dialog->show();
        const QStringList shown = shownRows(*dialog, file);
        // 3 rows means the header row plus two data rows, the same as the sample workbook.
        EXPECT_EQ(shown.size(), 3) << file.toStdString();
        EXPECT_EQ(shown, workbookRows(file)) << file.toStdString();
    }
}

TEST_F(ProfileImportTest, ASampleCellCutShortReadsWholeInItsTooltip)
{
    md::WriteImportSamples(sys.programDir());
    TFormdrwdcl fleet(nullptr);
    fleet.show();
    QTableWidget* sample = fleet.findChild<QTableWidget*>("sample");
    ASSERT_NE(sample, nullptr);
    ASSERT_GE(sample->columnCount(), 2);
    // At 8 pixels wide the text of column 0 is cut, so its tooltip must show the whole text.
    // Column 1 is not cut and shows no tooltip.
    sample->setColumnWidth(0, 8);
    EXPECT_EQ(tooltipOverCell(sample, 0, 1), "");
    EXPECT_EQ(tooltipOverCell(sample, 0, 0), sample->item(0, 0)->text());
}

} // namespace
