// Workbook imports: workbooks written by our own writer are read back and stored row by row in
// one transaction, through the real dialogs, on SQLite and on PostgreSQL alike.
#include "dbware.h"
#include "drjsy.h"
#include "drpjxx.h"
#include "drwdcl.h"
#include "importsamples.h"
#include "shell.h"
#include "workbooktest.h"
#include "xlsbook.h"
#include "xlsreader.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Fixture that drives the reference import dialogs through their file button and reads the driver
// table w_jsyb back as text.
class ImportTest : public WorkbookTest {
protected:
    // Queues the workbook path as the answer to the file request, clicks the dialog's import
    // button and returns dialog.result(). The path must be queued before the click because the
    // button asks for the file during the click. Callers compare the result with
    // QDialog::Accepted.
    template <class Dialog>
    int runReferenceImport(const QString& path, Dialog& dialog)
    {
        sys.answers.files.append({path, 0});
        dialog.BitBtn1Click();
        return dialog.result();
    }

    // sys.scalar yields text, so tests compare this count with strings such as "4".
    QString driverRows() { return sys.scalar("select count(*) from w_jsyb"); }
    // The name is pasted into a quoted SQL literal. The tests expect "" here when a driver's phone
    // cell was empty or an error.
    QString driverPhone(const QString& name) { return sys.scalar(QStringLiteral("select lxdh from w_jsyb where sjxm='%1'").arg(name)); }
};

// Writes cells with plat::XlsBook and reads them back with plat::XlsReader. Text comes back
// untrimmed, and numbers come back as text with no trailing ".0": 13900000001.0 reads
// "13900000001" and -3 reads "-3". Cells past the written area read as Empty "" instead of
// failing.
TEST(XlsReaderTest, ReadsTextNumbersAndGapsOfTheFirstSheet)
{
    QTemporaryDir dir;
    plat::XlsBook book;
    book.setText(0, 0, "司机姓名");
    book.setText(1, 0, "  王建国\t");
    book.setNumber(1, 1, 13900000001.0);
    book.setNumber(1, 2, 280.5);
    book.setNumber(1, 3, -3);
    book.setText(4, 1, "鄂A·1"); // rows 2 and 3 are empty
    const QString path = dir.filePath("a.xls");
    book.save(path);

    plat::XlsReader sheet;
    QString error;
    ASSERT_TRUE(sheet.open(path, &error)) << error.toStdString();
    // Rows are counted up to the last written row: index 4 gives 5, and the empty rows 2 and 3 are
    // counted.
    EXPECT_EQ(sheet.rowCount(), 5);
    const struct {
        int row, column;
        QString text;
        plat::XlsReader::CellKind kind;
    } cases[] = {
        {0, 0, "司机姓名", plat::XlsReader::CellKind::Text},
        {1, 0, "  王建国\t", plat::XlsReader::CellKind::Text},
        {1, 1, "13900000001", plat::XlsReader::CellKind::Number},
        {1, 2, "280.5", plat::XlsReader::CellKind::Number},
        {1, 3, "-3", plat::XlsReader::CellKind::Number},
        {2, 0, "", plat::XlsReader::CellKind::Empty},
        {4, 1, "鄂A·1", plat::XlsReader::CellKind::Text},
        {4, 7, "", plat::XlsReader::CellKind::Empty},
        {9, 0, "", plat::XlsReader::CellKind::Empty},
    };
    // Each case checks both the text and the kind, so a number read as text with the same digits
    // still fails.
    for (const auto& c : cases) {
        EXPECT_EQ(sheet.text(c.row, c.column), c.text) << c.row << "," << c.column;
        EXPECT_EQ(sheet.cell(c.row, c.column).kind, c.kind) << c.row << "," << c.column;
    }
    // Row 3 lies between written rows and has no cells. Row 4 has a cell only in column 1 and
    // still counts as filled.
    EXPECT_TRUE(sheet.rowIsEmpty(3));
    EXPECT_FALSE(sheet.rowIsEmpty(4));
    // trimBlanks strips spaces, tab, CR, LF and the \x01 control character from both ends, and
    // keeps the inner space.
    EXPECT_EQ(plat::trimBlanks(QStringLiteral(" \t\r\n王 建国\x01 ")), QStringLiteral("王 建国"));
    // The ideographic space U+3000 is not a blank to trimBlanks, so it stays on both sides.
    EXPECT_EQ(plat::trimBlanks(QStringLiteral("\u3000王\u3000")), QStringLiteral("\u3000王\u3000"));
}

// Formula cells read as their stored results. A text formula reads as Text, a number formula as
// Number, and a true result as the Number "1". Error formulas, plain error values and a formula
// yielding "" all read as Empty.
TEST(XlsReaderTest, FormulaCellsGiveTheirStoredResultsAndErrorsReadEmpty)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("formulas.xls");
    writeWorkbook(path, {
        {"车牌号"},
        {textFormula("鄂A1"), numberFormula(280.5), truthFormula(true), errorFormula(), errorValue(), numberFormula(13900000001.0), textFormula("")},
        {},
        {errorValue(), errorFormula()}, // only errors: an empty row, and the last one
    });
    plat::XlsReader sheet;
    QString error;
    ASSERT_TRUE(sheet.open(path, &error)) << error.toStdString();
    // Row 2 is empty and row 3 holds only errors, which read as Empty. Neither is counted, so the
    // count stops after row 1 and gives 2.
    EXPECT_EQ(sheet.rowCount(), 2);
    using Kind = plat::XlsReader::CellKind;
    const struct {
        int column;
        QString text;
        Kind kind;
    } cases[] = {
        {0, "鄂A1", Kind::Text}, {1, "280.5", Kind::Number}, {2, "1", Kind::Number},
        {3, "", Kind::Empty},    {4, "", Kind::Empty},       {5, "13900000001", Kind::Number},
        {6, "", Kind::Empty},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sheet.text(1, c.column), c.text) << c.column;
        EXPECT_EQ(sheet.cell(1, c.column).kind, c.kind) << c.column;
    }
}

TEST(XlsReaderTest, RefusesWhatIsNoWorkbook)
{
    QTemporaryDir dir;
    plat::XlsBook book;
    book.setText(0, 0, "x");
    // fileBytes gives the bytes of a valid workbook, so cut copies of it can be built in memory.
    const QByteArray good = book.fileBytes();
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"text.xls", "车牌号,所属车队\n鄂A1,顺达\n"},
        {"empty.xls", ""},
        {"cut.xls", good.left(good.size() / 2)},
        {"header-only.xls", good.left(512)},
    };
    // Each refused file must leave an error that names the file and a reader with 0 rows.
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        plat::XlsReader sheet;
        QString error;
        EXPECT_FALSE(sheet.open(path, &error)) << c.name;
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.name))) << error.toStdString();
        EXPECT_EQ(sheet.rowCount(), 0);
    }
    plat::XlsReader sheet;
    QString error;
    // A path that does not exist gets its own message, not the one for a bad workbook.
    EXPECT_FALSE(sheet.open(dir.filePath("missing.xls"), &error));
    EXPECT_TRUE(error.contains("不存在")) << error.toStdString();
}

// The trimmed name " 王建国 " matches the stored 王建国 and replaces that row. The row whose key is only
// blanks and the two empty rows are passed over. 赵六 is not in the workbook and stays, so 4 rows
// remain: 王建国, 赵六, 李红 and 孙七.
TEST_F(ImportTest, DriversReplaceStoredOnesSkipBlankKeysAndGaps)
{
    sys.exec("insert into w_jsyb(sjxm,xb,lxdh,sfzh,jtaddr,bzsm) values('王建国','男','111','','','旧')");
    sys.exec("insert into w_jsyb(sjxm,xb,lxdh,sfzh,jtaddr,bzsm) values('赵六','男','222','','','')");
    // The list query is opened before the import, so the later recordCount shows whether the
    // dialog refreshed it.
    dbhouse->qjsycx->open("select * from w_jsyb order by sjxm");
    const QString path = workbook("drivers.xls", {
        {"司机姓名", "性别", "联系电话", "身份证号", "家庭住址", "备注说明"},
        {" 王建国 ", "男", 13907150001.0, "420106197805121234", "武汉市武昌区", {}},
        {"   ", "女", "13800000000"},              // blank key: passed over
        {},                                         // two empty rows between the data rows
        {},
        {"李红", "女", "13807160002", {}, {}, "夜班"},
        {"孙七\t", {}, {}, {}, {}, {}},
    });

    TFormdrjsy dialog;
    EXPECT_EQ(runReferenceImport(path, dialog), QDialog::Accepted);
    EXPECT_EQ(sys.answers.lastText(), "导入成功");
    EXPECT_EQ(driverRows(), "4");
    // The number cell 13907150001.0 is stored as its digits, without ".0".
    EXPECT_EQ(driverPhone("王建国"), "13907150001");
    // The empty remark cell overwrites the stored '旧' instead of keeping it.
    EXPECT_EQ(sys.scalar("select bzsm from w_jsyb where sjxm='王建国'"), "");
    EXPECT_EQ(sys.scalar("select sfzh from w_jsyb where sjxm='王建国'"), "420106197805121234");
    EXPECT_EQ(sys.scalar("select bzsm from w_jsyb where sjxm='李红'"), "夜班");
    // The tab is trimmed from "孙七\t", and the missing gender cells are stored as '' rather than
    // null.
    EXPECT_EQ(sys.scalar("select count(*) from w_jsyb where sjxm='孙七' and xb=''"), "1");
    EXPECT_EQ(driverPhone("赵六"), "222");
    EXPECT_EQ(dbhouse->qjsycx->recordCount(), 4); // the list shows the import
    // When the import ends, the progress bar is back at 0.
    EXPECT_EQ(dialog.progress()->value(), 0);
}

// A name from a text formula is trimmed like typed text. A phone that is an error value is stored
// as "". A row whose name is an error formula has no key and is skipped, which leaves 2 rows.
TEST_F(ImportTest, FormulaCellsImportTheResultsTheClerkSaw)
{
    const QString path = workbook("drivers.xls", {
        {"司机姓名", "性别", "联系电话"},
        {textFormula(" 王建国 "), "男", numberFormula(13907150001.0)},
        {"李红", "女", errorValue()},
        {errorFormula(), "男", "13900000000"}, // a name that is an error: passed over
    });
    TFormdrjsy dialog;
    EXPECT_EQ(runReferenceImport(path, dialog), QDialog::Accepted);
    EXPECT_EQ(driverRows(), "2");
    EXPECT_EQ(driverPhone("王建国"), "13907150001");
    EXPECT_EQ(driverPhone("李红"), "");
}

// 鄂A1 appears in rows 2 and 4, and row 4 wins ("长江车队" + "第二行"). The second run must replace the
// first run's rows, so the count stays 2. pclb is not in the workbook and stays null.
TEST_F(ImportTest, TheLastRowOfAKeyWinsAndAnImportRunTwiceKeepsOneRowPerKey)
{
    const QString path = workbook("fleet.xls", {
        {"车牌号", "所属车队", "备注说明"},
        {"鄂A1", "顺达车队", "第一行"},
        {"鄂A2", "汉江车队"},
        {"鄂A1", "长江车队", "第二行"},
    });
    for (int run = 0; run < 2; ++run) {
        TFormdrwdcl dialog;
        EXPECT_EQ(runReferenceImport(path, dialog), QDialog::Accepted);
    }
    EXPECT_EQ(sys.scalar("select count(*) from w_wdclxxb"), "2");
    EXPECT_EQ(sys.scalar("select sscd || bzsm from w_wdclxxb where cphm='鄂A1'"), "长江车队第二行");
    EXPECT_EQ(sys.scalar("select count(*) from w_wdclxxb where pclb is null"), "2");
}

// A price cell that does not parse, or is empty, becomes 0. The text " 12.5 " is trimmed and then
// read as 12.5. jf is stored as 0 on every row.
TEST_F(ImportTest, PartPricesThatAreNoNumberBecomeZero)
{
    const QString path = workbook("parts.xls", {
        {"配件名称", "型号规格", "单位", "单价"},
        {"机油滤清器", "JX0810", "个", 45.0},
        {"刹车片", "前轮", "副", "abc"},
        {"雨刮", {}, "根", {}},
        {"灯泡", "H4", "只", " 12.5 "},
    });
    TFormdrpjxx dialog;
    EXPECT_EQ(runReferenceImport(path, dialog), QDialog::Accepted);
    const struct {
        const char *spmc, *xhgg;
        double dj;
    } cases[] = {{"机油滤清器", "JX0810", 45}, {"刹车片", "前轮", 0}, {"雨刮", "", 0}, {"灯泡", "H4", 12.5}};
    for (const auto& c : cases) {
        // The empty model cell of 雨刮 must be stored as '', or xhgg='' would find no row.
        EXPECT_EQ(sys.scalar(QStringLiteral("select dj from jf_spmcbd where spmc='%1' and xhgg='%2'").arg(c.spmc, c.xhgg)).toDouble(), c.dj) << c.spmc;
    }
    EXPECT_EQ(sys.scalar("select count(*) from jf_spmcbd where jf=0"), "4");
}

// The unique index on lxdh makes 张三's row fail, because 李红 already uses the same phone. Counting
// the header as row 1 and the blank row as row 4, 张三 sits on sheet row 5. The whole transaction is
// undone: no row is added and 王建国's stored phone is still '111'.
TEST_F(ImportTest, AFailingRowChangesNothingAndNamesTheRow)
{
    sys.exec("insert into w_jsyb(sjxm,xb,lxdh,sfzh,jtaddr,bzsm) values('王建国','男','111','','','旧')");
    // Two drivers with one phone number cannot both be stored under this index.
    dbhouse->adoacccon.run("create unique index ux_test_phone on w_jsyb (lxdh)");
    const QString path = workbook("drivers.xls", {
        {"司机姓名", "性别", "联系电话"},
        {"王建国", "男", "13900000001"},
        {"李红", "女", "13900000002"},
        {},
        {"张三", "男", "13900000002"},
        {"孙七", "男", "13900000003"},
    });
    TFormdrjsy dialog;
    EXPECT_NE(runReferenceImport(path, dialog), QDialog::Accepted);
    ASSERT_FALSE(sys.answers.messages.isEmpty());
    EXPECT_EQ(sys.answers.messages.last().kind, plat::Message::Error);
    EXPECT_TRUE(sys.answers.lastText().contains("第5行")) << sys.answers.lastText().toStdString();
    EXPECT_FALSE(sys.answers.texts().contains("导入成功"));
    EXPECT_EQ(driverRows(), "1");
    EXPECT_EQ(driverPhone("王建国"), "111");
}

// 1e308 in the price column is refused. The message names sheet row 3 and column 4 with its
// heading, and even the valid first row is not stored.
TEST_F(ImportTest, AnAmountOutOfRangeStopsTheImportNamingRowAndColumn)
{
    const QString parts = workbook("parts.xls", {
        {"配件名称", "型号规格", "单位", "单价"},
        {"机油滤清器", "JX0810", "个", 45.0},
        {"刹车片", "前轮", "副", 1e308},
    });
    TFormdrpjxx partDialog;
    EXPECT_NE(runReferenceImport(parts, partDialog), QDialog::Accepted);
    EXPECT_TRUE(sys.answers.lastText().startsWith("第3行第4列“单价”：数值超出范围")) << qPrintable(sys.answers.lastText());
    EXPECT_EQ(sys.scalar("select count(*) from jf_spmcbd"), "0");
}

TEST_F(ImportTest, WorkbooksThatOtherProgramsWroteImport)
{
    // QCFLEET_WORKBOOKS names the folder that holds the checked-in workbooks from other programs.
    const QDir workbooks(QStringLiteral(QCFLEET_WORKBOOKS));
    {
        // LibreOffice stores a cell holding "" as an empty shared text.
        TFormdrjsy dialog;
        EXPECT_EQ(runReferenceImport(workbooks.filePath("libreoffice-emptytext.xls"), dialog), QDialog::Accepted)
            << sys.answers.lastText().toStdString();
        EXPECT_EQ(sys.scalar("select count(*) from w_jsyb where sjxm='王五' and xb=''"), "1");
    }
    {
        // A tab inside a cell's text is stored as typed.
        TFormdrwdcl dialog;
        EXPECT_EQ(runReferenceImport(workbooks.filePath("gnumeric-tabincell.xls"), dialog), QDialog::Accepted)
            << sys.answers.lastText().toStdString();
        EXPECT_EQ(sys.scalar("select bzsm from w_wdclxxb where cphm='鄂A1'"), "甲\t乙");
    }
    {
        // An Excel 95 workbook in code page 936 whose sheet is named 司机资料.
        TFormdrjsy dialog;
        EXPECT_EQ(runReferenceImport(workbooks.filePath("gnumeric95-chinese-sheet.xls"), dialog), QDialog::Accepted)
            << sys.answers.lastText().toStdString();
        EXPECT_EQ(driverPhone("王建国"), "13900000001");
        // A phone that was typed as text keeps its hyphen.
        EXPECT_EQ(driverPhone("李娜"), "027-8888");
    }
}

TEST_F(ImportTest, AValueItsDialogWouldRefuseChangesNothingAndNamesRowAndColumn)
{
    // Over 2700 bytes, a name no longer fits the server's index on it: PostgreSQL refused the
    // whole import in English.
    const QString longName = QString(1500, QChar(u'王'));
    // Exactly 200 characters, the longest name the dialog takes. It is refused here only because
    // row 3 fails after it.
    const QString name200 = QString(200, QChar(u'李'));
    const struct {
        const char* table;
        QList<Cells> rows;
        QString message;
    } cases[] = {
        {"w_jsyb", {{"司机姓名"}, {name200, "男"}, {longName, "男"}}, "第3行第1列“司机姓名”不能超过200个字！"},
        {"w_wdclxxb", {{"车牌号"}, {"鄂A1", "顺达", "第一行\n第二行"}}, "第2行第3列“备注说明”含有换行等控制字符！"},
        {"jf_spmcbd", {{"配件名称"}, {}, {"刹车片", QString(201, 'x')}}, "第3行第2列“型号规格”不能超过200个字！"},
        {"jf_spmcbd", {{"配件名称"}, {QString("机油") + QChar(0) + "滤清器"}}, "第2行第1列“配件名称”含有换行等控制字符！"},
        {"w_wdclxxb", {{"车牌号"}, {QString("鄂A") + QChar(0x200B) + "1", "顺达"}},
         "第2行第1列“车牌号”：文字中含有控制字符（不可见字符），无法保存！请删除后重新输入。"},
        {"w_jsyb", {{"司机姓名"}, {"张三", "男", QChar(0xFEFF) + QString("13900000001")}},
         "第2行第3列“联系电话”：文字中含有控制字符（不可见字符），无法保存！请删除后重新输入。"},
    };
    // The answers are cleared before each case, so lastText is this case's message. The table name
    // picks the dialog: w_jsyb gives drivers, w_wdclxxb gives vehicles, and anything else gives
    // parts.
    for (const auto& c : cases) {
        sys.answers.clear();
        const QString path = workbook("refused.xls", c.rows);
        const QString table = QString::fromLatin1(c.table);
        int result = 0;
        if (table == "w_jsyb") {
            TFormdrjsy d;
            result = runReferenceImport(path, d);
        } else if (table == "w_wdclxxb") {
            TFormdrwdcl d;
            result = runReferenceImport(path, d);
        } else {
            TFormdrpjxx d;
            result = runReferenceImport(path, d);
        }
        EXPECT_NE(result, QDialog::Accepted) << c.table;
        // Every refusal ends with the same sentence telling the clerk that nothing was imported.
        EXPECT_EQ(sys.answers.lastText(), c.message + "\n没有导入任何数据，请改正后重新导入！") << c.table;
        // The rows before the refused one are not stored either, so the table stays at 0.
        EXPECT_EQ(sys.scalar(QStringLiteral("select count(*) from %1").arg(table)), "0") << c.table;
    }

    // The longest name the dialog takes imports.
    sys.answers.clear();
    TFormdrjsy dialog;
    // The phone "\t13900000001 " is trimmed before it is stored.
    EXPECT_EQ(runReferenceImport(workbook("ok.xls", {{"司机姓名"}, {name200, "男", "\t13900000001 "}}), dialog), QDialog::Accepted);
    EXPECT_EQ(driverPhone(name200), "13900000001");
}

// The file has a workbook's name but holds plain text. The import is refused, the message names
// the file and the stored 顺达 is unchanged.
TEST_F(ImportTest, AFileThatIsNoWorkbookChangesNothing)
{
    sys.exec("insert into w_wdclxxb(cphm,sscd,bzsm) values('鄂A1','顺达','')");
    const QString path = QDir(sys.programDir()).filePath("fleet.xls");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("鄂A1,新车队\n");
    f.close();
    TFormdrwdcl dialog;
    EXPECT_NE(runReferenceImport(path, dialog), QDialog::Accepted);
    EXPECT_TRUE(sys.answers.lastText().contains("fleet.xls")) << sys.answers.lastText().toStdString();
    EXPECT_EQ(sys.scalar("select sscd from w_wdclxxb"), "顺达");

    // Cancelling the file choice does nothing and leaves the dialog open.
    sys.answers.clear();
    // No file is queued, so the file request goes unanswered.
    dialog.BitBtn1Click();
    EXPECT_TRUE(sys.answers.messages.isEmpty());
    // The file request starts in the program folder and offers the .xls filter first.
    EXPECT_EQ(sys.answers.fileRequests.last().directory, sys.programDir());
    EXPECT_EQ(sys.answers.fileRequests.last().filters, QStringList({"Excel文件(*.xls)", "所有文件(*.*)"}));
}

// WriteImportSamples writes the shipped templates into the program folder. Each template must
// import through its own dialog.
TEST_F(ImportTest, TheShippedSamplesImportAndOpenFromTheirLabels)
{
    md::WriteImportSamples(sys.programDir());
    const QDir dir(sys.programDir());
    {
        TFormdrwdcl d;
        EXPECT_EQ(runReferenceImport(dir.filePath(md::externalVehicleTemplate()), d), QDialog::Accepted);
        TFormdrjsy j;
        EXPECT_EQ(runReferenceImport(dir.filePath(md::driverTemplate()), j), QDialog::Accepted);
        TFormdrpjxx p;
        EXPECT_EQ(runReferenceImport(dir.filePath(md::partTemplate()), p), QDialog::Accepted);
    }
    EXPECT_EQ(sys.scalar("select count(*) from w_wdclxxb"), "2");
    EXPECT_EQ(sys.scalar("select sfzh from w_jsyb where sjxm='李红'"), "42010219850301456X");
    EXPECT_EQ(sys.scalar("select dj from jf_spmcbd where spmc='刹车片'").toDouble(), 280.5);

    QStringList opened;
    // The fake opener records each URL it is given instead of opening it. It returns true as an
    // opener that succeeded.
    plat::setDesktopOpener([&](const QUrl& url) {
        opened << url.toLocalFile();
        return true;
    });
    TFormdrpjxx parts;
    parts.Label2Click();
    // Reset right after the click, because the lambda holds a reference to opened, which ends with
    // this test.
    plat::setDesktopOpener({});
    // The parts dialog's label opens the template folder, not a single file.
    EXPECT_EQ(opened, QStringList({dir.filePath("导入模板")}));
    for (const QString& file : opened)
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
}

} // namespace
