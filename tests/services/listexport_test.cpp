// The list exports hold what the list holds: every row of the query though the list is still
// reading it, every character of its texts (or the Excel 2.1 sheet says which cells it could
// not hold whole), and a name that stands for no file is refused at once by every export.
#include "dataset.h"
#include "gbk.h"
#include "gridexport.h"
#include "guard.h"
#include "libreoffice.h"
#include "listgrid.h"
#include "shell.h"
#include "testfiles.h"
#include "testsystem.h"
#include "xlsexport.h"
#include "xlsreadback.h"

#include <QElapsedTimer>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

namespace {

using plat::FileAnswer;

const QString sheetQuestion = QStringLiteral("需要导出的数据过大，Excel最大只能容纳65536行,是否还要继续？");

// The ways a list is exported: the five formats of the query lists and the Excel 2.1 sheet.
enum class Way { Xls, Txt, Csv, Htm, Rtf, Sheet };
const Way ways[] = {Way::Xls, Way::Txt, Way::Csv, Way::Htm, Way::Rtf, Way::Sheet};

class ListExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::setDesktopOpener([](const QUrl&) { return true; });
        grid.setDataset(&ds);
        grid.resize(800, 300);
        grid.show();
    }
    void TearDown() override { plat::setDesktopOpener({}); }

    QString path(const QString& name) const { return dir.filePath(name); }
    static const char* suffix(Way way)
    {
        const char* names[] = {"xls", "txt", "csv", "htm", "rtf", "xls"};
        return names[int(way)];
    }
    // Exports the list as the clerk would, to name.suffix in the test's folder, inside the guard
    // of a window's handler; returns the file's path.
    QString exportAs(Way way, const QString& name) { return exportTo(way, path(name + "." + suffix(way))); }
    QString exportTo(Way way, const QString& file)
    {
        sys.answers.files << FileAnswer{file, way == Way::Sheet ? 0 : int(way)};
        plat::guarded(&grid, [&] {
            if (way == Way::Sheet)
                ExportToXls(&ds, &grid);
            else
                ExportGridToFile(&grid, &grid);
        });
        return file;
    }

    TestSystem sys;
    QTemporaryDir dir;
    plat::Dataset ds{"exportlist", &dbhouse->adoacccon};
    plat::ListGrid grid;
};

// The rows a file holds, counted the way its format marks them (the title row included).
int rowsIn(Way way, const QString& file)
{
    const QByteArray bytes = fileBytes(file);
    switch (way) {
    case Way::Xls: {
        int rows = 0;
        workbookCells(file, &rows);
        return rows;
    }
    case Way::Txt:
    case Way::Csv: return int(bytes.count("\r\n"));
    case Way::Htm: return int(bytes.count("<tr>"));
    case Way::Rtf: return int(bytes.count("\\row"));
    case Way::Sheet: {
        const XlsCells cells = biff2Cells(readBiff2Records(file));
        return int(std::count_if(cells.keyBegin(), cells.keyEnd(), [](const auto& at) { return at.second == 0; }));
    }
    }
    return -1;
}

TEST_F(ListExportTest, AListStillReadingItsRowsIsExportedWhole)
{
    // More rows than a list shows at once and than a sheet holds; shown in the order of the
    // title the clerk clicked, which waits for the last row.
    const int total = 70000;
    sys.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                            "insert into dd_hkb(zddh, hkje) select 'N' || i, i from n")
                 .arg(total));
    grid.setColumns({{"zddh", "单号"}, {"hkje", "金额"}});
    grid.sortByField("hkje", Qt::DescendingOrder);
    for (const Way way : ways) {
        sys.answers.clear();
        ds.open("select zddh, hkje from dd_hkb where zddh like 'N%' order by iid");
        ASSERT_TRUE(ds.reading());
        ASSERT_LT(grid.rowCountShown(), total);
        const QString file = exportAs(way, QStringLiteral("list%1").arg(int(way)));
        // A sheet holds 65535 rows below its titles: the clerk is asked first, on the true count.
        const bool sheet = way == Way::Xls || way == Way::Sheet;
        const QString done = way == Way::Sheet ? "数据导出完毕！" : "导出成功  ";
        EXPECT_EQ(sys.answers.texts(), sheet ? QStringList({sheetQuestion, done}) : QStringList{done}) << suffix(way);
        EXPECT_EQ(rowsIn(way, file), 1 + (sheet ? 65535 : total)) << suffix(way);
        EXPECT_EQ(grid.rowCountShown(), total);
    }
    // The text formats end with the last row on screen.
    auto lastRow = [&](const QString& name) { return fileBytes(path(name)).trimmed().split('\n').last(); };
    EXPECT_TRUE(lastRow("list1.txt").startsWith("N1\t")) << lastRow("list1.txt").toStdString();
    EXPECT_TRUE(lastRow("list2.csv").startsWith("N1,")) << lastRow("list2.csv").toStdString();
}

// Texts GBK cannot hold, a long remark, and beside them texts it can.
const QString longRemark = QString("运输备注Remark").repeated(30); // 300 characters, 420 bytes in GBK
const QStringList names{"🚚 晴川物流", "Zoë", "Ø", "𠮷野家", "张三"};
const QStringList remarks{"车", "é·", "", longRemark, "—"};

class UnicodeExportTest : public ListExportTest {
protected:
    void SetUp() override
    {
        ListExportTest::SetUp();
        plat::Dataset& q = *dbhouse->qins;
        for (int i = 0; i < names.size(); ++i) {
            q.setSql("insert into dd_hkb(zddh, khmc, bz) values(:zddh, :khmc, :bz)");
            q.setText("zddh", QStringLiteral("U%1").arg(i + 1));
            q.setText("khmc", names[i]);
            q.setText("bz", remarks[i]);
            q.execSql();
        }
        ds.open("select zddh, khmc, bz from dd_hkb where zddh like 'U%' order by zddh");
        grid.setColumns({{"zddh", "单号"}, {"khmc", "客户名称"}, {"bz", "备注"}});
    }
    // The list as CSV lines, as a spreadsheet program shows it.
    static QString expectedCsv()
    {
        QString out = "单号,客户名称,备注\n";
        for (int i = 0; i < names.size(); ++i)
            out += QStringLiteral("U%1,%2,%3\n").arg(i + 1).arg(names[i], remarks[i]);
        return out;
    }
};

TEST_F(UnicodeExportTest, EveryFormatOfTheQueryListsKeepsEveryCharacter)
{
    QStringDecoder gb18030("GB18030");
    ASSERT_TRUE(gb18030.isValid());
    for (const Way way : {Way::Xls, Way::Txt, Way::Csv, Way::Htm, Way::Rtf}) {
        sys.answers.clear();
        exportAs(way, "list");
        EXPECT_EQ(sys.answers.texts(), QStringList{"导出成功  "}) << suffix(way);
    }
    // The Excel 97-2003 book holds its texts in Unicode, the long remark whole.
    const XlsCells book = workbookCells(path("list.xls"));
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(book.value({i + 1, 1}).value.toString(), names[i]);
        EXPECT_EQ(book.value({i + 1, 2}).value.toString(), remarks[i]);
    }
    // Text and CSV are GB18030: byte for byte code page 936 wherever that holds the text.
    const QString csv = gb18030(fileBytes(path("list.csv")));
    EXPECT_EQ(QString(csv).remove('\r'), expectedCsv());
    EXPECT_EQ(QString(gb18030(fileBytes(path("list.txt")))).remove('\r'), QString(expectedCsv()).replace(',', '\t'));
    EXPECT_TRUE(fileBytes(path("list.csv")).contains(plat::toGbk("U5,张三,—\r\n")));
    // The page stays code page 936 and names what it cannot hold; the RTF escapes it.
    const QByteArray htm = fileBytes(path("list.htm"));
    EXPECT_TRUE(htm.contains("charset=gbk"));
    EXPECT_TRUE(htm.contains("<td>&#128666; " + plat::toGbk("晴川物流") + "</td>"));
    EXPECT_TRUE(htm.contains("<td>Zo&euml;</td>"));
    EXPECT_TRUE(htm.contains("<td>&Oslash;</td>"));
    EXPECT_TRUE(htm.contains("<td>&#134071;" + plat::toGbk("野家") + "</td>"));
    EXPECT_TRUE(fileBytes(path("list.rtf")).contains("\\u-10179?\\u-8550? \\u26228?")); // 🚚 晴

    if (!libreOfficeInstalled())
        GTEST_SKIP() << "LibreOffice is not installed";
    const struct {
        const char* file;
        const char* filter;
    } readers[] = {
        {"list.txt", "Text - txt - csv (StarCalc):9,34,85"}, // 85: GB18030
        {"list.csv", "Text - txt - csv (StarCalc):44,34,85"},
        {"list.htm", "HTML (StarCalc)"},
        {"list.rtf", "Rich Text Format (StarCalc)"},
    };
    for (const auto& r : readers)
        EXPECT_EQ(libreOfficeCsv(path(r.file), r.filter, dir.path()), expectedCsv()) << r.file;
}

TEST_F(UnicodeExportTest, TheExcel21SheetSaysWhichCellsItCouldNotHoldWhole)
{
    exportAs(Way::Sheet, "sheet");
    // 🚚, ë, Ø and 𠮷 have no place in code page 936, the remark not in 255 bytes; é and · have,
    // as have the other texts.
    EXPECT_EQ(sys.answers.texts(),
              QStringList{"数据导出完毕，但有5个单元格的文字未能完整写入（Excel 2.1格式只能存放GBK字符，"
                          "每格最多255个字节），第一个在第2行B列。"});
    const XlsCells cells = biff2Cells(readBiff2Records(path("sheet.xls")));
    EXPECT_EQ(cells.value({1, 1}).value, "? 晴川物流");
    EXPECT_EQ(cells.value({2, 2}).value, "é·");
    EXPECT_EQ(cells.value({4, 2}).value, longRemark.left(181)); // 18 times 14 bytes, then 运
    EXPECT_EQ(cells.value({5, 1}).value, "张三");

    // A list whose every text fits says the plain success.
    sys.answers.clear();
    ds.open("select zddh, khmc from dd_hkb where zddh = 'U5'");
    exportAs(Way::Sheet, "plain");
    EXPECT_EQ(sys.answers.texts(), QStringList{"数据导出完毕！"});
}

// A pipe, a device or a folder as the target is refused at once with the file named, and stays
// what it was.
TEST_F(UnicodeExportTest, ANameThatIsNoFileIsRefusedByEveryExport)
{
    const QString pipe = path("管道");
    const struct {
        QString target;
        const char* reason;
    } targets[] = {{pipe, "不是普通文件"}, {path("文件夹"), "这是一个文件夹"}};
    // Each export adds its extension to the name the clerk typed.
    for (const char* extension : {"xls", "txt", "csv", "htm", "rtf"}) {
        ASSERT_EQ(mkfifo(QFile::encodeName(pipe + "." + extension).constData(), 0600), 0);
        QDir().mkpath(path("文件夹") + "." + extension);
    }
    for (const auto& t : targets) {
        for (const Way way : ways) {
            const QString target = t.target + "." + suffix(way);
            sys.answers.clear();
            QElapsedTimer clock;
            clock.start();
            exportTo(way, target);
            EXPECT_LT(clock.elapsed(), 2000) << target.toStdString();
            ASSERT_FALSE(sys.answers.messages.isEmpty()) << target.toStdString();
            EXPECT_EQ(sys.answers.messages.last().kind, plat::Message::Error) << target.toStdString();
            EXPECT_TRUE(sys.answers.lastText().contains(target)) << sys.answers.lastText().toStdString();
            EXPECT_TRUE(sys.answers.lastText().contains(t.reason)) << sys.answers.lastText().toStdString();
        }
    }
    EXPECT_FALSE(QFileInfo(pipe + ".txt").isFile());
    EXPECT_TRUE(QFileInfo(path("文件夹.xls")).isDir());

    // The workbook of the parts list as well.
    sys.answers.clear();
    sys.answers.files << FileAnswer{pipe + ".xls"};
    plat::guarded(&grid, [&] { ExportGridToExcel(&grid); });
    EXPECT_TRUE(sys.answers.lastText().contains(pipe + ".xls")) << sys.answers.lastText().toStdString();
    EXPECT_TRUE(sys.answers.lastText().contains("不是普通文件"));
}

} // namespace
