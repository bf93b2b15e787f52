// The list exports read back with real readers: the Excel 2.1 sheet record by record, the
// Excel 97-2003 workbooks through the import's reader, the text formats byte by byte in code page 936.
#include "dataset.h"
#include "gbk.h"
#include "gridexport.h"
#include "listgrid.h"
#include "shell.h"
#include "testfiles.h"
#include "testsystem.h"
#include "xlsbook.h"
#include "xlsexport.h"
#include "xlsreadback.h"
#include "xlswriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using plat::FileAnswer;
using plat::GridColumn;

// Builds an expected cell map keyed by (row, column), with each cell's record kind and value, for
// comparison with what the readers return.
XlsCells cellsOf(std::initializer_list<std::tuple<int, int, const char*, QVariant>> list)
{
    XlsCells out;
    for (const auto& [r, c, kind, v] : list)
        out.insert({r, c}, {kind, v});
    return out;
}

// The desktop opener is replaced by a recorder: each export that opens a file or folder appends
// its local path to `opened` and gets back openerWorks. The three receipts cover the edge cases
// the exports must carry through unchanged or tamed.
class ExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::setDesktopOpener([this](const QUrl& url) {
            opened << url.toLocalFile();
            return openerWorks;
        });
        // CW1 has a remark that looks like a formula and a date at midnight. CW2 has a counter of
        // 70000, past 16 bits, a null amount and date, an empty name, and markup, quotes and a
        // backslash. CW3 has a null counter, a negative amount, and a leading minus with a tab.
        addReceipt("CW1", "K1", "晴川物流有限公司", 3, 1.5, QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "=SUM(A1)");
        addReceipt("CW2", "K2", "", 70000, std::nullopt, QDateTime(), "<b>&{x}\\ \"q\",");
        addReceipt("CW3", "K3", "张三", std::nullopt, -5, QDateTime(QDate(2024, 12, 31), QTime(13, 45)), "-负数\t尾");
        ds.open("select zddh, khbh, khmc, xh, hkje, djrq, bz, iid from dd_hkb order by iid");
        grid.setDataset(&ds);
        GridColumn hidden{"khbh", "编号"};
        hidden.visible = false;
        GridColumn amount{"hkje", "金额"};
        amount.displayFormat = "0.00";
        // The hidden khbh sits at grid index 1. The Excel 2.1 sheet keeps that column empty, while
        // the workbook and text exports leave it out and shift the later columns left.
        grid.setColumns({{"zddh", "单号"}, hidden, {"khmc", "客户名称"}, {"xh", "序号"}, amount, {"djrq", "日期"},
                         {"bz", "备注"}, {"iid", "iid"}});
        grid.resize(800, 300);
        grid.show();
    }
    void TearDown() override { plat::setDesktopOpener({}); }

    void addReceipt(const char* zddh, const char* khbh, const char* khmc, std::optional<int> xh,
                    std::optional<double> hkje, const QDateTime& djrq, const char* bz)
    {
        plat::Dataset& q = *dbhouse->qins;
        q.setSql("insert into dd_hkb(zddh, khbh, khmc, xh, hkje, djrq, bz) values(:zddh, :khbh, :khmc, :xh, :hkje, :djrq, :bz)");
        q.setText("zddh", zddh);
        q.setText("khbh", khbh);
        q.setText("khmc", QString::fromUtf8(khmc));
        // Each empty optional becomes a SQL null, which the tests then expect as an empty, zero or
        // missing cell depending on the export.
        xh ? q.setInteger("xh", *xh) : q.setNull("xh");
        hkje ? q.setNumber("hkje", *hkje) : q.setNull("hkje");
        djrq.isValid() ? q.setDateTime("djrq", djrq) : q.setNull("djrq");
        q.setText("bz", QString::fromUtf8(bz));
        q.execSql();
    }

    // Rows numbered N1 .. Nn, for the limits of a sheet.
    void openManyRows(int n)
    {
        // A recursive query generates 1..n in a single insert, so large lists need no loop of
        // statements.
        sys.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                                "insert into dd_hkb(zddh) select 'N' || i from n").arg(n));
        ds.open("select zddh from dd_hkb where zddh like 'N%' order by iid");
        grid.setColumns({{"zddh", "单号"}});
    }

    // The database assigns the iid values, so the expected cells read them back from the open list
    // row by row.
    QString iid(int row) const { return ds.textAt(row, ds.fieldIndex("iid")); }
    QString path(const QString& name) const { return dir.filePath(name); }
    // Queues the answer to the next file dialog. For ExportGridToFile the filter index picks the
    // format: 0 xls, 1 txt, 2 csv, 3 htm, 4 rtf.
    void chooseFile(const QString& file, int filterIndex = 0) { sys.answers.files << FileAnswer{file, filterIndex}; }

    TestSystem sys;
    QTemporaryDir dir;
    plat::Dataset ds{"exportlist", &dbhouse->adoacccon};
    plat::ListGrid grid;
    QStringList opened;
    // When set to false, it makes the opener report that nothing could open the file.
    bool openerWorks = true;
};

// ---- the Excel 2.1 writer and ExportToXls ----

TEST_F(ExportTest, Biff2FileIsLaidOutRecordByRecord)
{
    XlsFile* f = XlsCreate(path("w.xls"));
    XlsWriteInteger(f, 1, 2, 70000); // an INTEGER cell keeps the low 16 bits
    XlsWriteNumber(f, 300, 255, -0.1);
    // Each of the 300 characters takes two bytes in code page 936. 127 of them fill 254 bytes; a
    // 128th would need 256, so the text stops at 254.
    XlsWriteLabel(f, 2, 0, QString(300, QChar(u'中')));
    XlsWriteLabel(f, 3, 0, "a" + QString(200, QChar(u'中')));
    XlsWriteLabel(f, 4, 0, QString(300, 'x'));
    XlsClose(f);

    QList<XlsRecord> r = readBiff2Records(path("w.xls"));
    // One leading record, the code page record, one more, 21 format records, five cells and one
    // closing record.
    ASSERT_EQ(r.size(), 1 + 1 + 1 + 21 + 5 + 1);
    EXPECT_EQ(r[0].id, 0x0009);
    EXPECT_EQ(r[0].body, QByteArray::fromHex("05001000"));
    EXPECT_EQ(r[1].id, 0x0042); // CODEPAGE 936
    EXPECT_EQ(r[1].body, QByteArray::fromHex("a803"));
    // With the code page record removed, the formats sit at indexes 2..22 and the five cells at
    // 23..27.
    r.removeAt(1);
    EXPECT_EQ(r[1].id, 0x001F);
    EXPECT_EQ(r[1].body, QByteArray::fromHex("1500"));
    const char* formats[] = {"General", "0", "0.00", "#,##0", "#,##0.00",
                             "/\"$/\"#,##0_);//(/\"$/\"#,##0//)", "/\"$/\"#,##0_);[Red]//(/\"$/\"#,##0//)",
                             "/\"$/\"#,##0.00_);//(/\"$/\"#,##0.00//)", "/\"$/\"#,##0.00_);[Red]//(/\"$/\"#,##0.00//)",
                             "0%", "0.00%", "0.00E+00", "m/d/yy", "d//-mmm//-yy", "d//-mmm", "mmm//-yy",
                             "h:mm// AM/PM", "h:mm:ss// AM/PM", "h:mm", "h:mm:ss", "m/d/yy// h:mm"};
    for (int i = 0; i < 21; ++i) {
        EXPECT_EQ(r[2 + i].id, 0x001E);
        // Each format body is its length in one byte, followed by the text.
        EXPECT_EQ(r[2 + i].body, char(strlen(formats[i])) + QByteArray(formats[i])) << i;
    }
    EXPECT_EQ(r[23].body.toHex(), "010002000000007011");
    EXPECT_EQ(r[24].body.size(), 15);
    EXPECT_EQ(r[24].body.left(7).toHex(), "2c01ff00000000");
    // Texts stop at 255 bytes, never inside a two-byte character.
    for (int i : {25, 26, 27})
        EXPECT_EQ(quint8(r[i].body.at(7)), r[i].body.size() - 8);
    EXPECT_EQ(r[25].body.size() - 8, 254);
    EXPECT_EQ(r[26].body.size() - 8, 255);
    EXPECT_EQ(r[27].body.size() - 8, 255);
    const XlsCells cells = biff2Cells(r);
    EXPECT_EQ(cells.value({2, 0}).value.toString(), QString(127, QChar(u'中')));
    EXPECT_EQ(cells.value({3, 0}).value.toString(), "a" + QString(127, QChar(u'中')));
    EXPECT_EQ(cells.value({300, 255}).value.toDouble(), -0.1);
    EXPECT_EQ(r.last().id, 0x000A);
    EXPECT_TRUE(r.last().body.isEmpty());

    // XlsCreate throws runtime_error when the file cannot be opened for writing; no handle is
    // returned.
    EXPECT_THROW(XlsCreate(path("no/such/folder/w.xls")), std::runtime_error);
    if (QFile::exists("/dev/full")) { // a device is no file to write a sheet into
        EXPECT_THROW(XlsCreate("/dev/full"), std::runtime_error);
    }
}

// In the keyed overload, a key of 0 or more is asked for its text only the first time. Keys 4, 0,
// 2 and 9 are asked once each, and the two cells keyed -1 are asked every time: 6 in all.
TEST_F(ExportTest, Biff2KeyedAndValueLabelsWriteTheSameBytesAsLabels)
{
    // A repeated key reuses its first bytes; Chinese, empty, over-long and unkeyed texts as plain.
    // Values found again by their bits, more of them than are kept and coming back in turn.
    const QString longText = QString(300, QChar(u'运'));
    const QList<std::pair<int, QString>> cells = {{4, "车牌号"}, {0, "van"}, {4, "车牌号"}, {2, ""}, {2, ""},
                                                  {9, longText}, {9, longText}, {-1, "武汉"}, {-1, "北京"}};
    XlsFile* plain = XlsCreate(path("plain.xls"));
    XlsFile* keyed = XlsCreate(path("keyed.xls"));
    int asked = 0;
    for (int r = 0; r < cells.size(); ++r) {
        XlsWriteLabel(plain, r, 1, cells[r].second);
        XlsWriteLabel(keyed, r, 1, cells[r].first, [&] {
            ++asked;
            return QStringView(cells[r].second);
        });
    }
    EXPECT_EQ(asked, 6);
    XlsValueLabels labels;
    asked = 0;
    for (int r = 0; r < 20000; ++r) {
        // 7919 spreads 20000 rows over 6000 values in scattered order; a value comes back only
        // after many others.
        const quint64 value = quint64(r * 7919 % 6000);
        // Value 999 gets the 300-character text that is cut, and value 5 an empty text.
        const QString text = value == 999 ? longText : value == 5 ? QString() : QString::number(value) + "元";
        XlsWriteLabel(plain, r, 2, text);
        XlsWriteValueLabel(keyed, r, 2, labels, value, [&] {
            ++asked;
            return QStringView(text);
        });
    }
    EXPECT_LT(asked, 20000);
    XlsClose(plain);
    XlsClose(keyed);
    // Equal bytes show that the keyed and value paths write exactly what plain labels write, cuts
    // and empty texts included.
    EXPECT_EQ(fileBytes(path("keyed.xls")), fileBytes(path("plain.xls")));
}

TEST_F(ExportTest, ExportToXlsWritesTitlesAndTypedCellsUnderTheGridColumns)
{
    writeFile(path("list.xls"), "an older file"); // replaced without a question
    chooseFile(path("list.xls"));
    // The list is moved to its last row; the export still writes from the first row and leaves the
    // list there.
    ds.last();
    ExportToXls(&ds, &grid);

    ASSERT_EQ(sys.answers.fileRequests.size(), 1);
    EXPECT_EQ(sys.answers.fileRequests[0].filters, QStringList{"Excel文件(*.xls)"});
    EXPECT_EQ(sys.answers.fileRequests[0].defaultSuffix, "xls");
    EXPECT_EQ(sys.answers.texts(), QStringList{"数据导出完毕！"});
    // This export opens the folder of the file; ExportGridToExcel opens the file itself.
    EXPECT_EQ(opened, QStringList{dir.path()});
    EXPECT_EQ(ds.recNo(), 0) << "the list is left on its first row";

    const QList<XlsRecord> records = readBiff2Records(path("list.xls"));
    ASSERT_GT(records.size(), 24);
    int formats = 0;
    for (const XlsRecord& r : records) {
        formats += r.id == 0x001E;
        if (r.id >= 2 && r.id <= 4) {
            EXPECT_EQ(r.body.mid(4, 3), QByteArray(3, '\0')) << "one set of cell attributes, all zero";
        }
    }
    // 21 formats are written as in the bare writer, and one more is added: the date-time format at
    // index 24, counted with the code page record still in place.
    EXPECT_EQ(formats, 22);
    EXPECT_EQ(records[1].id, 0x0042);
    EXPECT_EQ(records[24].body, "\x13yyyy-mm-dd hh:mm:ss");
    EXPECT_EQ(records.last().id, 0x000A);

    // Column 1 is hidden in the grid and stays empty in the sheet.
    const XlsCells expected = cellsOf({
        {0, 0, "LABEL", "单号"}, {0, 2, "LABEL", "客户名称"}, {0, 3, "LABEL", "序号"}, {0, 4, "LABEL", "金额"},
        {0, 5, "LABEL", "日期"}, {0, 6, "LABEL", "备注"}, {0, 7, "LABEL", "iid"},
        {1, 0, "LABEL", "CW1"}, {1, 2, "LABEL", "晴川物流有限公司"}, {1, 3, "INTEGER", 3}, {1, 4, "NUMBER", 1.5},
        {1, 5, "LABEL", "2024-03-05"}, {1, 6, "LABEL", "=SUM(A1)"}, {1, 7, "LABEL", iid(0)},
        {2, 0, "LABEL", "CW2"}, {2, 2, "LABEL", ""}, {2, 3, "NUMBER", 70000.0}, {2, 4, "NUMBER", 0.0},
        {2, 5, "LABEL", ""}, {2, 6, "LABEL", "<b>&{x}\\ \"q\","}, {2, 7, "LABEL", iid(1)},
        {3, 0, "LABEL", "CW3"}, {3, 2, "LABEL", "张三"}, {3, 3, "INTEGER", 0}, {3, 4, "NUMBER", -5.0},
        {3, 5, "LABEL", "2024-12-31 13:45:00"}, {3, 6, "LABEL", "-负数\t尾"}, {3, 7, "LABEL", iid(2)},
    });
    const XlsCells actual = biff2Cells(records);
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        EXPECT_EQ(actual.value(it.key()).kind, it.value().kind) << it.key().first << "," << it.key().second;
        EXPECT_EQ(actual.value(it.key()).value, it.value().value) << it.key().first << "," << it.key().second;
    }
    // Equal sizes show that no cell was written for the hidden column or anywhere else.
    EXPECT_EQ(actual.size(), expected.size());
}

TEST_F(ExportTest, ExportToXlsLeavesTheCellsOfAColumnWithoutItsFieldEmpty)
{
    // The title of a column whose field the query lacks is written, but none of its data cells.
    grid.setColumns({{"zddh", "单号"}, {"nosuch", "没有"}, {"khmc", "客户名称"}});
    chooseFile(path("gap.xls"));
    ExportToXls(&ds, &grid);
    const XlsCells cells = biff2Cells(readBiff2Records(path("gap.xls")));
    EXPECT_EQ(cells.value({0, 1}).value, "没有");
    for (int row = 1; row <= 3; ++row)
        EXPECT_FALSE(cells.contains({row, 1})) << row;
    EXPECT_EQ(cells.value({3, 2}).value, "张三");
}

TEST_F(ExportTest, ExportToXlsOnNothingDoesNothing)
{
    // No answer is queued for the dialog, so it is taken as cancelled.
    ExportToXls(&ds, &grid); // no file chosen
    EXPECT_TRUE(sys.answers.messages.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    ds.open("select zddh from dd_hkb where zddh = 'none'");
    // The empty list and the closed list are refused before any dialog, so only the first call
    // raised one.
    ExportToXls(&ds, &grid);
    ds.close();
    ExportToXls(&ds, &grid);
    EXPECT_EQ(sys.answers.fileRequests.size(), 1) << "only the first list had rows";
    EXPECT_TRUE(sys.answers.messages.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(ExportTest, ListsLongerThanASheetAskFirst)
{
    // 65537 data rows, one more than a sheet holds with its title row.
    openManyRows(65537);
    const QString question = "需要导出的数据过大，Excel最大只能容纳65536行,是否还要继续？";
    sys.answers.answers << false;
    ExportToXls(&ds, &grid);
    EXPECT_EQ(sys.answers.texts(), QStringList{question});
    EXPECT_TRUE(sys.answers.fileRequests.isEmpty()) << "No writes nothing";

    sys.answers.clear();
    chooseFile(path("big.xls"));
    // No answer is queued this time, and the export goes on as if the clerk agreed.
    ExportToXls(&ds, &grid);
    EXPECT_EQ(sys.answers.texts(), (QStringList{question, "数据导出完毕！"}));
    const XlsCells sheet = biff2Cells(readBiff2Records(path("big.xls")));
    // 65536 cells: the title row and rows N1..N65535. Later rows are dropped.
    EXPECT_EQ(sheet.size(), 65536);
    EXPECT_EQ(sheet.value({65535, 0}).value, "N65535");
    EXPECT_EQ(sheet.value({1, 0}).value, "N1") << "no row wrapped round onto the first ones";

    // The workbook export asks above 65536 rows as well, and also writes 65535 data rows.
    sys.answers.clear();
    sys.answers.answers << false;
    ExportGridToExcel(&grid);
    EXPECT_EQ(sys.answers.texts(), QStringList{question});
    EXPECT_TRUE(sys.answers.fileRequests.isEmpty());
    sys.answers.clear();
    chooseFile(path("big8.xls"));
    ExportGridToExcel(&grid);
    int rows = 0;
    const XlsCells book = workbookCells(path("big8.xls"), &rows);
    EXPECT_EQ(rows, 65536);
    EXPECT_EQ(book.value({65535, 0}).value, "N65535");
    EXPECT_EQ(book.size(), 65536);
}

// ---- the Excel 97-2003 workbook ----

TEST_F(ExportTest, WorkbookHoldsEveryTextAcrossContinueRecords)
{
    // Enough and long enough texts that the shared string table spills over many records,
    // with one-byte and two-byte texts split at every kind of boundary.
    QStringList texts;
    for (int i = 0; i < 3000; ++i)
        texts << QString::number(i) + (i % 3 == 0 ? QString(i % 97, QChar(u'运')) : QString(i % 89, QChar(u'é')));
    texts << QString(20000, 'a') << QString(9000, QChar(u'货')) << QString(40000, 'b') << "end";
    plat::XlsBook book;
    for (int i = 0; i < texts.size(); ++i) {
        book.setText(i, 0, texts[i]);
        book.setText(i, 1, texts[(i * 7) % texts.size()]); // the same texts again, shared
        book.setNumber(i, 2, i * 0.25 - 100);
    }
    // No cell is written for the empty text, so the count below covers only the 3 × texts.size()
    // cells above it.
    book.setText(texts.size(), 0, ""); // an empty text is an empty cell
    const XlsCells cells = biff8StreamCells(book.workbookStream());
    for (int i = 0; i < texts.size(); ++i) {
        const QString expected = texts[i].left(32767);
        ASSERT_EQ(cells.value({i, 0}).value.toString(), expected) << i;
        ASSERT_EQ(cells.value({i, 1}).value.toString(), texts[(i * 7) % texts.size()].left(32767)) << i;
        ASSERT_EQ(cells.value({i, 2}).value.toDouble(), i * 0.25 - 100) << i;
    }
    EXPECT_EQ(cells.size(), 3 * texts.size());

    // The reader of our imports reads the texts back from the saved file.
    book.save(path("book.xls"));
    int rows = 0, columns = 0;
    // The raw stream was checked above; here the saved file goes through the same reader the
    // imports use.
    const XlsCells read = workbookCells(path("book.xls"), &rows, &columns);
    EXPECT_EQ(rows, texts.size());
    EXPECT_EQ(columns, 3);
    for (int i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(read.value({i, 0}).value.toString(), texts[i].left(32767)) << i;
        ASSERT_EQ(read.value({i, 1}).value.toString(), texts[(i * 7) % texts.size()].left(32767)) << i;
        ASSERT_EQ(read.value({i, 2}).value.toDouble(), i * 0.25 - 100) << i;
    }
}

TEST_F(ExportTest, KeyedTextsWriteTheSameWorkbookAsTexts)
{
    // Keys with the same text share one string; an empty text, a cell outside the sheet and a
    // text past a cell's length behave as with setText; key -1 asks for the text every time.
    struct Cell {
        int row, column, key;
        QString text;
    };
    const QString longText(40000, QChar(u'货'));
    // Keys 3 and 7 both carry "武汉" and must end in one shared string. Key 5 is first met at column
    // 300 and key 6 at row 70000, both outside the sheet, so neither is remembered there; each is
    // asked at its next cell.
    const QList<Cell> cells = {
        {0, 0, 3, "武汉"}, {0, 1, 0, "北京"}, {1, 0, 7, "武汉"}, {1, 1, 3, "武汉"}, {2, 0, 1, ""},
        {2, 1, 1, ""},     {3, 0, 2, longText}, {3, 300, 5, "外"}, {4, 0, 5, "外"}, {4, 1, -1, "无键"},
        {5, 1, -1, "北京"}, {70000, 0, 6, "下"}, {6, 2, 6, "下"},
    };
    plat::XlsBook plain, keyed;
    int asked = 0;
    for (const Cell& c : cells) {
        plain.setText(c.row, c.column, c.text);
        keyed.setKeyedText(c.row, c.column, c.key, [&] {
            ++asked;
            return QStringView(c.text);
        });
    }
    EXPECT_EQ(keyed.workbookStream(), plain.workbookStream());
    EXPECT_EQ(asked, 9); // keys 3, 0, 7, 1, 2, 5, 6 once and both cells without a key; none outside the sheet
}

TEST_F(ExportTest, ValueTextsWriteTheSameWorkbookAsTexts)
{
    // Values found again by their bits: amounts that come back in turn, some pushed out of the
    // cache by others; document numbers that never come again (the column stops looking); days;
    // beside keyed texts and plain texts equal to some of their texts. A value whose text is
    // empty and a cell outside the sheet behave as with setText.
    plat::XlsBook plain, mixed;
    plat::XlsBook::ValueTexts amounts, numbers, days;
    int askedAmounts = 0, askedNumbers = 0;
    // Value 999 maps to an empty text, which must leave the cell empty, as setText does.
    auto textOfValue = [](quint64 v) { return v == 999 ? QString() : QString::number(v); };
    for (int row = 0; row < 20000; ++row) {
        // 1500 values repeat about 13 times each; the cache keeps enough recent ones that most are
        // not asked again.
        const quint64 amount = quint64(row * 7919 % 1500); // 1,500 values in a scattered order
        plain.setText(row, 0, textOfValue(amount));
        mixed.setValueText(row, 0, amounts, amount, [&] {
            ++askedAmounts;
            return textOfValue(amount);
        });
        // Since 3 and 20000 share no factor, row × 3 mod 20000 meets each residue once. The
        // numbers 40..20039 each appear once, and every one is asked.
        const quint64 number = quint64(row) * 3 % 20000 + 40; // each once; "40".."89" also names
        plain.setText(row, 1, QString::number(number));
        mixed.setValueText(row, 1, numbers, number, [&] {
            ++askedNumbers;
            return QString::number(number);
        });
        const quint64 day = quint64(row % 3);
        plain.setText(row, 2, QString::number(day));
        mixed.setValueText(row, 2, days, day, [&] { return QString::number(day); });
        // The names "40".."89" are also texts of numbers and amounts, so keyed, value and plain
        // texts must share the same strings for the streams to match.
        const QString name = QStringLiteral("%1").arg(row % 90); // "0".."89": also values' texts
        plain.setText(row, 3, name);
        mixed.setKeyedText(row, 3, row % 90, [&] { return QStringView(name); });
    }
    // Row 70000 is outside the sheet, so the value path must write nothing there, as the plain
    // path does.
    plain.setText(70000, 0, QStringLiteral("5"));
    mixed.setValueText(70000, 0, amounts, 5, [&] { return QStringLiteral("5"); });
    EXPECT_EQ(mixed.workbookStream(), plain.workbookStream());
    EXPECT_LT(askedAmounts, 20000 / 2); // amounts met lately were not asked for again
    EXPECT_EQ(askedNumbers, 20000);
}

TEST_F(ExportTest, ExportGridToExcelWritesShownColumnsAsText)
{
    // The chosen name has no extension; .xls is added, and that file is the one opened.
    chooseFile(path("grid"));
    ExportGridToExcel(&grid);
    ASSERT_EQ(sys.answers.fileRequests.size(), 1);
    EXPECT_EQ(sys.answers.fileRequests[0].filters, QStringList{"Excel文件(*.xls)"});
    EXPECT_EQ(opened, QStringList{path("grid.xls")});
    EXPECT_TRUE(sys.answers.messages.isEmpty());

    int rows = 0, columns = 0;
    const XlsCells actual = workbookCells(path("grid.xls"), &rows, &columns);
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(columns, 7);
    // Every value is text and hidden khbh is left out, so 7 columns remain. Null and empty values
    // leave no cell. The amount is "1.5", because the grid's 0.00 format is not applied here.
    const XlsCells expected = cellsOf({
        {0, 0, "TEXT", "单号"}, {0, 1, "TEXT", "客户名称"}, {0, 2, "TEXT", "序号"}, {0, 3, "TEXT", "金额"},
        {0, 4, "TEXT", "日期"}, {0, 5, "TEXT", "备注"}, {0, 6, "TEXT", "iid"},
        {1, 0, "TEXT", "CW1"}, {1, 1, "TEXT", "晴川物流有限公司"}, {1, 2, "TEXT", "3"}, {1, 3, "TEXT", "1.5"},
        {1, 4, "TEXT", "2024-03-05"}, {1, 5, "TEXT", "=SUM(A1)"}, {1, 6, "TEXT", iid(0)},
        {2, 0, "TEXT", "CW2"}, {2, 2, "TEXT", "70000"}, {2, 5, "TEXT", "<b>&{x}\\ \"q\","}, {2, 6, "TEXT", iid(1)},
        {3, 0, "TEXT", "CW3"}, {3, 1, "TEXT", "张三"}, {3, 3, "TEXT", "-5"}, {3, 4, "TEXT", "2024-12-31 13:45:00"},
        {3, 5, "TEXT", "-负数\t尾"}, {3, 6, "TEXT", iid(2)},
    });
    EXPECT_EQ(actual, expected);
}

TEST_F(ExportTest, ExportGridToExcelAsksBeforeReplacingAndSaysWhenNothingOpensIt)
{
    writeFile(path("old.xls"), "keep me");
    chooseFile(path("old.xls"));
    // The refused overwrite leaves the old file, and nothing is opened.
    sys.answers.answers << false;
    ExportGridToExcel(&grid);
    EXPECT_EQ(sys.answers.texts(), QStringList{"该文件已经存在，要覆盖吗？"});
    EXPECT_EQ(fileBytes(path("old.xls")), "keep me");
    EXPECT_TRUE(opened.isEmpty());

    sys.answers.clear();
    chooseFile(path("old.xls"));
    openerWorks = false;
    // With no queued answer the overwrite goes ahead. The failing opener only adds its message;
    // the file is still written.
    ExportGridToExcel(&grid);
    EXPECT_EQ(sys.answers.texts(),
              (QStringList{"该文件已经存在，要覆盖吗？", "无法调用Excel/Excel没有安装office办公软件Excel或没有安装正确！"}));
    EXPECT_EQ(workbookCells(path("old.xls")).value({1, 0}).value, "CW1");
}

// ---- the multi-format export ----

class GridFileTest : public ExportTest {
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        // Sorted descending, the rows come out as CW3, CW2, CW1 in every file.
        grid.sortByField("zddh", Qt::DescendingOrder); // files follow the order on screen
    }
    QString exported(const QString& name, int filterIndex)
    {
        chooseFile(path(name), filterIndex);
        ExportGridToFile(&grid, &grid);
        // Files are read back from code page 936 into a QString.
        return plat::fromGbk(fileBytes(path(name)));
    }
};

TEST_F(GridFileTest, DialogFiltersExtensionsAndTheFolderOpenedAfterwards)
{
    const struct {
        int filter;
        const char* typed;
        // An extension is added unless the name already ends with the format's letters, in any
        // case: "a.XLS" and "axls" stay as typed, while "report.txt" under Excel becomes
        // "report.txt.xls".
        const char* written;
    } cases[] = {
        {1, "report", "report.txt"},          {0, "report.txt", "report.txt.xls"}, {0, "a.xls", "a.xls"},
        {0, "a.XLS", "a.XLS"},                 {0, "a.xlsx", "a.xlsx.xls"},         {0, "axls", "axls"},
        {2, "b", "b.csv"},                     {3, "c.HTM", "c.HTM"},              {4, "d.doc", "d.doc.rtf"},
    };
    for (const auto& c : cases) {
        sys.answers.clear();
        opened.clear();
        // The trailing spaces are trimmed from the typed name before the file is written.
        chooseFile(path(c.typed) + "  ", c.filter);
        ExportGridToFile(&grid, &grid);
        EXPECT_TRUE(QFile::exists(path(c.written))) << c.typed << " -> " << c.written;
        EXPECT_EQ(sys.answers.texts(), QStringList{"导出成功  "});
        EXPECT_EQ(sys.answers.messages.value(0).caption, "提示");
        EXPECT_EQ(opened, QStringList{dir.path()});
    }
    EXPECT_EQ(sys.answers.fileRequests.value(0).filters,
              (QStringList{"Excel 文档 (*.xls)", "Text files (*.txt)", "Comma separated values (*.csv)",
                           "HTML file (*.htm)", "Word 文档 (*.rtf)"}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), int(std::size(cases)));

    // A cancelled dialog still opens the file manager, on the home folder.
    sys.answers.clear();
    opened.clear();
    ExportGridToFile(&grid, &grid);
    EXPECT_TRUE(sys.answers.messages.isEmpty());
    EXPECT_EQ(opened, QStringList{QDir::homePath()});

    // Cancelling the overwrite question writes nothing and opens nothing.
    writeFile(path("keep.txt"), "keep me");
    sys.answers.clear();
    opened.clear();
    sys.answers.answers << false;
    chooseFile(path("keep"), 1);
    ExportGridToFile(&grid, &grid);
    EXPECT_EQ(sys.answers.texts(), QStringList{"文件名已存在，是否覆盖   "});
    EXPECT_EQ(sys.answers.messages.value(0).caption, "提示");
    EXPECT_EQ(fileBytes(path("keep.txt")), "keep me");
    EXPECT_TRUE(opened.isEmpty());

    // A file that cannot be written is an error, not a success.
    sys.answers.clear();
    // The folder does not exist, so the write fails and one message with caption "错误" is shown.
    chooseFile(path("no/such/folder/x"), 1);
    ExportGridToFile(&grid, &grid);
    ASSERT_EQ(sys.answers.messages.size(), 1);
    EXPECT_EQ(sys.answers.messages[0].caption, "错误");

    sys.answers.clear();
    // The empty list is refused with a message before any dialog opens.
    ds.open("select zddh from dd_hkb where zddh = 'none'");
    ExportGridToFile(&grid, &grid);
    EXPECT_EQ(sys.answers.texts(), QStringList{"没有可导出的数据"});
    EXPECT_TRUE(sys.answers.fileRequests.isEmpty());
}

TEST_F(GridFileTest, TextAndCsvInScreenOrderWithTheirSpecialCharactersTamed)
{
    const QString iids[] = {iid(2), iid(1), iid(0)};
    // In text output the tab in the remark becomes a space so columns stay aligned. The amount
    // keeps the grid's 0.00 format, and null values give empty fields.
    EXPECT_EQ(exported("list.txt", 1),
              "单号\t客户名称\t序号\t金额\t日期\t备注\tiid\r\n"
              "CW3\t张三\t\t-5.00\t2024-12-31 13:45:00\t-负数 尾\t" + iids[0] + "\r\n"
              "CW2\t\t70000\t\t\t<b>&{x}\\ \"q\",\t" + iids[1] + "\r\n"
              "CW1\t晴川物流有限公司\t3\t1.50\t2024-03-05\t=SUM(A1)\t" + iids[2] + "\r\n");
    // No text cell turns into a formula; numbers keep their sign.
    EXPECT_EQ(exported("list.csv", 2),
              "单号,客户名称,序号,金额,日期,备注,iid\r\n"
              "CW3,张三,,-5.00,2024-12-31 13:45:00,'-负数\t尾," + iids[0] + "\r\n"
              "CW2,,70000,,,\"<b>&{x}\\ \"\"q\"\",\"," + iids[1] + "\r\n"
              "CW1,晴川物流有限公司,3,1.50,2024-03-05,'=SUM(A1)," + iids[2] + "\r\n");
    // The four bytes after "CW1," are 晴川 in code page 936: two characters of two bytes each.
    EXPECT_EQ(plat::toGbk("晴川"), fileBytes(path("list.csv")).mid(fileBytes(path("list.csv")).indexOf("CW1,") + 4, 4))
        << "code page 936 on disk";
}

TEST_F(GridFileTest, HtmlAndRtfTablesEscapeTheirMarkup)
{
    const QString html = exported("list.htm", 3);
    EXPECT_TRUE(html.contains("charset=gbk"));
    EXPECT_TRUE(html.contains("<th>单号</th><th>客户名称</th>"));
    EXPECT_TRUE(html.contains("<td>&lt;b&gt;&amp;{x}\\ &quot;q&quot;,</td>"));
    EXPECT_TRUE(html.contains("<td>晴川物流有限公司</td>"));
    EXPECT_FALSE(html.contains("<b>"));
    EXPECT_FALSE(html.contains("K1")) << "hidden columns stay out";
    EXPECT_LT(html.indexOf("CW3"), html.indexOf("CW2"));
    EXPECT_LT(html.indexOf("CW2"), html.indexOf("CW1"));

    exported("list.rtf", 4);
    const QByteArray bytes = fileBytes(path("list.rtf"));
    for (const char c : bytes)
        ASSERT_LT(quint8(c), 0x80) << "RTF carries its non-ASCII characters as \\u escapes";
    EXPECT_TRUE(bytes.startsWith("{\\rtf1\\ansi\\ansicpg936"));
    EXPECT_TRUE(bytes.contains("<b>&\\{x\\}\\\\ \"q\","));
    EXPECT_TRUE(bytes.contains("\\u26228?\\u24029?")); // 晴川
    EXPECT_TRUE(bytes.contains("-\\u-29409?\\u25968?\\tab \\u23614?")); // -负数<tab>尾
    // Four rows: the title and the three receipts.
    EXPECT_EQ(bytes.count("\\row"), 4);
    EXPECT_FALSE(bytes.contains("K1"));
    EXPECT_TRUE(bytes.trimmed().endsWith("}"));
}

TEST_F(GridFileTest, ExcelFormatKeepsNumbersAndDatesAsValues)
{
    chooseFile(path("list.xls"), 0);
    ExportGridToFile(&grid, &grid);
    // Through this path numbers and dates stay values (NUMBER, DATE), in screen order; null values
    // leave no cell.
    const XlsCells expected = cellsOf({
        {0, 0, "TEXT", "单号"}, {0, 1, "TEXT", "客户名称"}, {0, 2, "TEXT", "序号"}, {0, 3, "TEXT", "金额"},
        {0, 4, "TEXT", "日期"}, {0, 5, "TEXT", "备注"}, {0, 6, "TEXT", "iid"},
        {1, 0, "TEXT", "CW3"}, {1, 1, "TEXT", "张三"}, {1, 3, "NUMBER", -5.0}, {1, 4, "DATE", "2024-12-31 13:45:00"},
        {1, 5, "TEXT", "-负数\t尾"}, {1, 6, "TEXT", iid(2)},
        {2, 0, "TEXT", "CW2"}, {2, 2, "NUMBER", 70000.0}, {2, 5, "TEXT", "<b>&{x}\\ \"q\","}, {2, 6, "TEXT", iid(1)},
        {3, 0, "TEXT", "CW1"}, {3, 1, "TEXT", "晴川物流有限公司"}, {3, 2, "NUMBER", 3.0}, {3, 3, "NUMBER", 1.5},
        {3, 4, "DATE", "2024-03-05"}, {3, 5, "TEXT", "=SUM(A1)"}, {3, 6, "TEXT", iid(0)},
    });
    EXPECT_EQ(workbookCells(path("list.xls")), expected);
}

// Sample files for the spreadsheet program check of scripts/test.sh, with the CSV it must
// produce from them. The Excel 2.1 sheet names the code page of its texts, so the check reads
// it on a workstation that is not set to Chinese.
TEST(SpreadsheetSamples, WrittenWhenAsked)
{
    const QString folder = qEnvironmentVariable("QCFLEET_XLS_SAMPLES");
    if (folder.isEmpty() || TestSystem::postgres())
        GTEST_SKIP() << "QCFLEET_XLS_SAMPLES not set";
    QDir().mkpath(folder);
    XlsFile* f = XlsCreate(folder + "/biff2.xls");
    XlsWriteLabel(f, 0, 0, "name");
    XlsWriteLabel(f, 0, 1, "count");
    XlsWriteLabel(f, 0, 2, "amount");
    XlsWriteLabel(f, 1, 0, "货车");
    XlsWriteInteger(f, 1, 1, 12);
    XlsWriteNumber(f, 1, 2, 1.5);
    XlsWriteLabel(f, 2, 0, "van");
    // 70000 is written as a number, because an INTEGER cell keeps only its low 16 bits.
    XlsWriteNumber(f, 2, 1, 70000);
    XlsWriteNumber(f, 2, 2, -2.25);
    XlsClose(f);
    plat::XlsBook book;
    const QStringList names{"客户", "晴川物流有限公司", "张三"};
    for (int r = 0; r < names.size(); ++r) {
        book.setText(r, 0, names[r]);
        r == 0 ? book.setText(r, 1, "金额") : book.setNumber(r, 1, r * 1.5);
    }
    book.save(folder + "/biff8.xls");
    QFile e2(folder + "/biff2.expected.csv"), e8(folder + "/biff8.expected.csv");
    ASSERT_TRUE(e2.open(QIODevice::WriteOnly) && e8.open(QIODevice::WriteOnly));
    // The expected CSV files are written in UTF-8, whatever code page the sheets use.
    e2.write(QString("name,count,amount\n货车,12,1.5\nvan,70000,-2.25\n").toUtf8());
    e8.write(QString("客户,金额\n晴川物流有限公司,1.5\n张三,3\n").toUtf8());
}

} // namespace
