// The workbook reader on workbooks that other programs wrote (LibreOffice, gnumeric, xlwt;
// Excel 97 and Excel 95 formats; the fixtures' sources are the .fods files beside them), on the reasons
// it gives for what it refuses, and on damaged files.
#include "fieldtext.h"
#include "xlsbook.h"
#include "xlsreader.h"
#include "xlswriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <sys/stat.h>

#include <chrono>
#include <future>

#include <gtest/gtest.h>

namespace {

using Kind = plat::XlsReader::CellKind;

// Joins the name onto the folder compiled in as QCFLEET_WORKBOOKS. Every name used here is plain
// ASCII, so reading it as Latin-1 keeps it intact, and a name with a folder part such as crashers/
// stays relative to that folder.
QString fixture(const char* name)
{
    return QDir(QStringLiteral(QCFLEET_WORKBOOKS)).filePath(QString::fromLatin1(name));
}

struct Expected {
    int row, column;
    QString text;
    Kind kind;
};

// Checks both the shown text and the kind of each listed cell, so a number read as text, or an
// empty text read as Text, fails even when the text matches. Each failure names the file and the
// row,column pair.
void expectCells(const plat::XlsReader& sheet, const std::vector<Expected>& cells, const char* name)
{
    for (const Expected& c : cells) {
        EXPECT_EQ(sheet.text(c.row, c.column), c.text) << name << " " << c.row << "," << c.column;
        EXPECT_EQ(sheet.cell(c.row, c.column).kind, c.kind) << name << " " << c.row << "," << c.column;
    }
}

TEST(WorkbookReaderTest, ReadsAnEmptyTextCellAsEmpty)
{
    // In each file the second cell of row 1 holds a stored empty string, and the reader must
    // report it as Empty, the same kind as a cell holding nothing at all.
    for (const char* name : {"libreoffice-emptytext.xls", "gnumeric-emptytext.xls", "gnumeric95-emptytext.xls"}) {
        plat::XlsReader sheet;
        QString error;
        ASSERT_TRUE(sheet.open(fixture(name), &error)) << name << " " << error.toStdString();
        EXPECT_EQ(sheet.rowCount(), 2) << name;
        expectCells(sheet, {{0, 0, "姓名", Kind::Text}, {0, 1, "备注", Kind::Text}, {1, 0, "王五", Kind::Text}, {1, 1, "", Kind::Empty}},
                    name);
    }
}

TEST(WorkbookReaderTest, ReadsEveryKindOfCellThatOtherProgramsWrite)
{
    for (const char* name : {"libreoffice-kinds.xls", "gnumeric-kinds.xls", "gnumeric95-kinds.xls"}) {
        plat::XlsReader sheet;
        QString error;
        ASSERT_TRUE(sheet.open(fixture(name), &error)) << name << " " << error.toStdString();
        // Rows 0 to 44 count, 45 in all: the long text in row 44 sets the last row, and the blank
        // row 3 between the data still counts.
        EXPECT_EQ(sheet.rowCount(), 45) << name;
        std::vector<Expected> cells = {
            {0, 0, "名称", Kind::Text},
            {1, 0, "鄂A12345", Kind::Text},
            {1, 1, "280.5", Kind::Number},
            {1, 2, "2024-03-05", Kind::Date},
            {1, 3, "2024-12-31 13:45:00", Kind::Date},
            {1, 4, "08:30:15", Kind::Date},
            {1, 5, "1", Kind::Number},           // TRUE
            {1, 7, "561", Kind::Number},         // a formula's stored number
            {1, 8, "普通加粗文字", Kind::Text},  // formatting runs inside the text
            {1, 9, "", Kind::Empty},
            {2, 0, "-3", Kind::Text},
            {2, 1, "-3", Kind::Number},
            {2, 2, "0.1", Kind::Number},
            {2, 3, "13900000001", Kind::Number},
            {2, 4, plat::floatText(1e20), Kind::Number},
            {2, 5, "123456789.123", Kind::Number},
            {3, 0, "", Kind::Empty},
            {44, 0, QString(5000, QChar(u'长')) + "end", Kind::Text}, // spans several records
            {44, 1, "尾", Kind::Text},
        };
        // Rows 4 to 43 follow one pattern. For row 4+i, column 2 holds i letters x and then i%7
        // letters é, so i=9 gives nine x and two é. Only i=0 gives an empty cell, because i stays
        // below 40.
        for (int i = 0; i < 40; ++i) {
            cells.push_back({4 + i, 0, QStringLiteral("司机%1号").arg(i), Kind::Text});
            cells.push_back({4 + i, 1, plat::floatText(i * 0.25), Kind::Number});
            cells.push_back({4 + i, 2, QString(i % 40, 'x') + QString(i % 7, QChar(u'é')), i % 40 || i % 7 ? Kind::Text : Kind::Empty});
        }
        // (LibreOffice stores no text result for this formula.)
        if (QByteArray(name).startsWith("gnumeric"))
            cells.push_back({1, 6, "鄂A12345号", Kind::Text}); // a formula's stored text
        expectCells(sheet, cells, name);
        // The blank row's cell is listed as Empty above, and rowIsEmpty must agree that this row
        // between the data holds nothing.
        EXPECT_TRUE(sheet.rowIsEmpty(3)) << name;
    }
}

TEST(WorkbookReaderTest, ReadsAnXlwtWorkbook)
{
    plat::XlsReader sheet;
    QString error;
    ASSERT_TRUE(sheet.open(fixture("xlwt-drivers.xls"), &error)) << error.toStdString();
    EXPECT_EQ(sheet.rowCount(), 6);
    // Besides the kinds, the xlwt file checks three things: a phone number keeps all 11 digits as
    // a number, 027-8888 stays text, and a 9000-character text comes back whole.
    expectCells(sheet,
                {{0, 0, "司机姓名", Kind::Text}, {1, 0, "王建国", Kind::Text}, {1, 2, "13900000001", Kind::Number},
                 {1, 3, "1978-05-12", Kind::Date}, {1, 4, "", Kind::Empty}, {2, 2, "027-8888", Kind::Text},
                 {2, 3, "1985-03-01 08:30:00", Kind::Date}, {2, 4, "1", Kind::Number}, {3, 2, "-2.5", Kind::Number},
                 {3, 4, QString(9000, QChar(u'长')), Kind::Text}, {4, 0, "", Kind::Empty}, {5, 0, "孙七", Kind::Text},
                 {5, 1, "12", Kind::Number}},
                "xlwt-drivers.xls");
}

TEST(WorkbookReaderTest, ReadsAnExcel95WorkbookWithAChineseSheetName)
{
    plat::XlsReader sheet;
    QString error;
    // The Chinese sheet name must not stop the Excel 95 reader, and the cells must still come out
    // as Chinese text.
    ASSERT_TRUE(sheet.open(fixture("gnumeric95-chinese-sheet.xls"), &error)) << error.toStdString();
    EXPECT_EQ(sheet.rowCount(), 3);
    expectCells(sheet,
                {{0, 0, "司机姓名", Kind::Text}, {1, 0, "王建国", Kind::Text}, {1, 2, "13900000001", Kind::Number},
                 {2, 1, "女", Kind::Text}, {2, 2, "027-8888", Kind::Text}},
                "gnumeric95-chinese-sheet.xls");
}

// Builds one BIFF record: the 16-bit record id, then the 16-bit body length, both little-endian,
// then the body. An empty body gives the 4-byte record used here for EOF.
QByteArray record(quint16 id, const QByteArray& body)
{
    QByteArray head(4, '\0');
    qToLittleEndian(id, head.data());
    qToLittleEndian(quint16(body.size()), head.data() + 2);
    return head + body;
}

template <typename T>
QByteArray le(T value)
{
    QByteArray bytes(sizeof(T), '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

TEST(WorkbookReaderTest, NumberFormatsDecideWhatIsADate)
{
    // One number, 45356.5 (2024-03-05 noon), shown through each format in turn.
    const struct {
        const char* format;
        QString text;
        Kind kind;
    } cases[] = {
        {"yyyy\\-mm\\-dd", "2024-03-05", Kind::Date},
        {"yyyy\"年\"m\"月\"d\"日\"", "2024-03-05", Kind::Date},
        {"m/d/yy h:mm", "2024-03-05 12:00:00", Kind::Date},
        {"[h]:mm:ss", "12:00:00", Kind::Date},
        {"mmm", "2024-03-05", Kind::Date},
        {"0.00E+00", "45356.5", Kind::Number},
        {"General", "45356.5", Kind::Number},
        {"#,##0.00\"元\";[Red]-#,##0.00\"元\"", "45356.5", Kind::Number},
        {"0.0\"days\"", "45356.5", Kind::Number},
    };
    // The globals start with a BIFF8 BOF (version 0x0600, type 5 for the globals). Each case then
    // adds a FORMAT record numbered 164+i and an XF that points at it. XFs are numbered in order
    // of appearance, so XF i carries format i, and cell i, which names XF i, is shown through it.
    QByteArray globals = record(0x0809, le(quint16(0x0600)) + le(quint16(0x0005)) + QByteArray(12, '\0'));
    QByteArray cells;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const QByteArray format(cases[i].format);
        // The FORMAT body is the format's number, its length in bytes as the character count, a
        // flag byte of 0 for one byte per character, and then the bytes themselves.
        globals += record(0x041E, le(quint16(164 + i)) + le(quint16(format.size())) + '\0' + format);
        // The XF body is 20 bytes: font 0, the format number, and zeros for the rest.
        globals += record(0x00E0, le(quint16(0)) + le(quint16(164 + i)) + QByteArray(16, '\0'));
        // A NUMBER record: row i, column 0, XF i, then 45356.5 as an 8-byte double.
        cells += record(0x0203, le(quint16(i)) + le(quint16(0)) + le(quint16(i)) + le(45356.5));
    }
    // Two further cells through Excel's own formats 14 (a date) and 20 (a time).
    for (const quint16 builtIn : {14, 20})
        globals += record(0x00E0, le(quint16(0)) + le(builtIn) + QByteArray(16, '\0'));
    // XFs 9 and 10 come after the nine case XFs, so they carry formats 14 and 20. The RK value
    // 45356 << 2 | 2 sets bit 1 (integer) and leaves bit 0 (divide by 100) clear, so it stands for
    // the whole number 45356. Through format 14 that is a date with no time part.
    cells += record(0x027E, le(quint16(9)) + le(quint16(0)) + le(quint16(9)) + le(quint32(45356 << 2 | 2))); // RK
    // 0.75 of a day is 18 hours, so through the time format 20 it reads back as 18:00:00.
    cells += record(0x0203, le(quint16(10)) + le(quint16(0)) + le(quint16(10)) + le(0.75));
    // The worksheet's BOF differs from the globals' only in its type, 0x0010.
    const QByteArray sheetBof = record(0x0809, le(quint16(0x0600)) + le(quint16(0x0010)) + QByteArray(12, '\0'));
    // The BOUNDSHEET record has a 4-byte header and a 9-byte body: a 4-byte offset, 2 bytes of
    // flags, and the 3 bytes holding the one-letter name. The globals' EOF adds another 4 bytes,
    // so the sheet's BOF lands at globals.size() + 17.
    const qsizetype sheetAt = globals.size() + 4 + 9 + 4; // after BOUNDSHEET and EOF
    const QByteArray stream = globals + record(0x0085, le(quint32(sheetAt)) + le(quint16(0)) + QByteArray("\x01\x00S", 3)) +
                              record(0x000A, {}) + sheetBof + cells + record(0x000A, {});
    // Guards the arithmetic above. If the offset written into BOUNDSHEET missed the sheet's BOF,
    // the read would fail for that reason rather than because of any number format.
    ASSERT_EQ(stream.indexOf(sheetBof), sheetAt);
    plat::XlsReader sheet;
    QString error;
    // read takes the bytes directly as the workbook stream. The name given is the one its error
    // messages quote.
    ASSERT_TRUE(sheet.read(stream, "formats.xls", &error)) << error.toStdString();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        EXPECT_EQ(sheet.text(i, 0), cases[i].text) << cases[i].format;
        EXPECT_EQ(sheet.cell(i, 0).kind, cases[i].kind) << cases[i].format;
    }
    EXPECT_EQ(sheet.text(9, 0), "2024-03-05");
    EXPECT_EQ(sheet.text(10, 0), "18:00:00");
}

TEST(WorkbookReaderTest, ReadsOurOwnExcel21SheetInTheCodePageItNames)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("list.xls");
    // The sheet is written by the program's own writer and then read back from disk. The Chinese
    // labels must return unchanged, and 12 and -2.25 must return as numbers.
    XlsFile* f = XlsCreate(path);
    XlsWriteLabel(f, 0, 0, "车牌号");
    XlsWriteLabel(f, 1, 0, "鄂A12345");
    XlsWriteInteger(f, 1, 1, 12);
    XlsWriteNumber(f, 1, 2, -2.25);
    XlsClose(f);
    plat::XlsReader sheet;
    QString error;
    ASSERT_TRUE(sheet.open(path, &error)) << error.toStdString();
    EXPECT_EQ(sheet.rowCount(), 2);
    expectCells(sheet, {{0, 0, "车牌号", Kind::Text}, {1, 0, "鄂A12345", Kind::Text}, {1, 1, "12", Kind::Number}, {1, 2, "-2.25", Kind::Number}},
                "list.xls");
}

// Excel opens a workbook whose structure or sheets are protected without asking: it is stored
// encrypted under Excel's default password. LibreOffice writes such a workbook with RC4 and
// gnumeric with the protection alone; the CryptoAPI and XOR ones are encrypt-workbook.py's,
// from the LibreOffice and gnumeric workbooks beside them (LibreOffice reads them as those).
TEST(WorkbookReaderTest, ReadsAWorkbookThatExcelOpensWithoutAPassword)
{
    // Each protected fixture must read exactly like an unprotected one: no password is asked for,
    // and it has the same two rows.
    for (const char* name : {"libreoffice-protected.xls", "gnumeric-protected.xls", "gnumeric95-protected.xls"}) {
        plat::XlsReader sheet;
        QString error;
        ASSERT_TRUE(sheet.open(fixture(name), &error)) << name << " " << error.toStdString();
        EXPECT_EQ(sheet.rowCount(), 2) << name;
        expectCells(sheet, {{0, 0, "车牌号", Kind::Text}, {0, 1, "吨位", Kind::Text}, {1, 0, "鄂A12345", Kind::Text}, {1, 1, "12.5", Kind::Number}},
                    name);
    }
    // Many records over many 1024-byte blocks, each its own key: every cell as in the plain one.
    const std::pair<const char*, const char*> encrypted[] = {{"cryptoapi-kinds.xls", "libreoffice-kinds.xls"},
                                                             {"xor-kinds.xls", "libreoffice-kinds.xls"},
                                                             {"xor95-kinds.xls", "gnumeric95-kinds.xls"}};
    // Each encrypted workbook is compared cell by cell with the plain workbook it was made from,
    // over the plain one's whole grid. The ASSERTs on both sizes stop a mismatch before the loop
    // could index past either sheet.
    for (const auto& [name, plainName] : encrypted) {
        plat::XlsReader sheet, plain;
        QString error;
        ASSERT_TRUE(sheet.open(fixture(name), &error)) << name << " " << error.toStdString();
        // The plain workbook is asserted to open too, so a broken reference fails here instead of
        // showing up as a cell mismatch.
        ASSERT_TRUE(plain.open(fixture(plainName)));
        ASSERT_EQ(sheet.rowCount(), plain.rowCount()) << name;
        ASSERT_EQ(sheet.columnCount(), plain.columnCount()) << name;
        for (int r = 0; r < plain.rowCount(); ++r)
            for (int c = 0; c < plain.columnCount(); ++c) {
                EXPECT_EQ(sheet.cell(r, c).kind, plain.cell(r, c).kind) << name << " " << r << "," << c;
                EXPECT_EQ(sheet.text(r, c), plain.text(r, c)) << name << " " << r << "," << c;
            }
    }
}

// A pipe named as a workbook would hold the program until something writes to it.
TEST(WorkbookReaderTest, RefusesAPipeAtOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("list.xls");
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // open runs on its own thread so that a reader blocked while opening the FIFO cannot stall the
    // test itself. The lambda captures path by reference, and path outlives the future.
    auto reading = std::async(std::launch::async, [&] {
        plat::XlsReader sheet;
        QString error;
        const bool read = sheet.open(path, &error);
        return std::make_pair(read, error);
    });
    // After one second without a result, opening the pipe for writing releases the blocked open.
    // Without that, the future's destructor, which waits for its std::async task, would hang the
    // test as FAIL returns.
    if (reading.wait_for(std::chrono::seconds(1)) != std::future_status::ready) {
        QFile writer(path); // lets the waiting reader go
        writer.open(QIODevice::WriteOnly);
        FAIL() << "the reader waits on the pipe";
    }
    const auto [read, error] = reading.get();
    EXPECT_FALSE(read);
    // The pipe is refused with the not-a-workbook message, which quotes only the last part of the
    // path.
    EXPECT_EQ(error, "文件“list.xls”不是Excel 97-2003工作簿(*.xls)，无法导入！");
}

TEST(WorkbookReaderTest, SaysWhyItRefusesAWorkbook)
{
    // A 50-row book written by the program's own XlsBook gives a valid stream to cut down for the
    // damaged cases. The last check reads that stream whole, to show that only the cuts cause the
    // refusals.
    plat::XlsBook book;
    for (int r = 0; r < 50; ++r)
        book.setText(r, 0, QStringLiteral("司机%1").arg(r));
    const QByteArray stream = book.workbookStream();
    // lastIndexOf finds the last EOF record, which closes the sheet because the sheet follows the
    // globals.
    const qsizetype sheetEnd = stream.lastIndexOf(QByteArray::fromHex("0a000000")); // the sheet's EOF
    QFile protectedFile(fixture("libreoffice-protected.xls"));
    ASSERT_TRUE(protectedFile.open(QIODevice::ReadOnly));
    QByteArray shortFilePass = protectedFile.readAll(); // its FILEPASS record cut to 4 bytes
    const QByteArray filePass = QByteArray::fromHex("2f003600010001000100");
    ASSERT_TRUE(shortFilePass.contains(filePass));
    // Only the length bytes change, from 36 00 to 04 00, while the body stays in place. The
    // FILEPASS record therefore ends early, and its leftover bytes are read as the following
    // records.
    shortFilePass.replace(filePass, QByteArray::fromHex("2f000400010001000100"));
    // Each case either gives its bytes inline or leaves them empty so the fixture of that name is
    // read. cut.xls ends seven bytes before the sheet's EOF, partway through the sheet. listed.xls
    // ends where the searched bytes begin, so the workbook still lists a sheet it no longer holds.
    // new.xls starts like a zip package naming [Content_Types].xml.
    const struct {
        const char* name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        // A password of their own, given when they were saved: RC4, CryptoAPI RC4, Excel 95 XOR.
        {"libreoffice-password.xls", {}, "工作簿“libreoffice-password.xls”设有密码保护，无法导入！"},
        {"cryptoapi-password.xls", {}, "工作簿“cryptoapi-password.xls”设有密码保护，无法导入！"},
        {"xor95-password.xls", {}, "工作簿“xor95-password.xls”设有密码保护，无法导入！"},
        // FreeXL 1.0 crashed here: a shared string spanning records with every option bit set.
        {"crashers/sst-continue-options-ff.xls", {}, "工作簿“sst-continue-options-ff.xls”已损坏，无法导入！"},
        {"shortpass.xls", shortFilePass, "工作簿“shortpass.xls”已损坏，无法导入！"},
        {"new.xls", QByteArray("PK\x03\x04", 4) + QByteArray(30, '\0') + "[Content_Types].xml",
         "文件“new.xls”是Excel 2007或更新版本的工作簿(*.xlsx)，请在Excel中另存为Excel 97-2003工作簿(*.xls)后再导入！"},
        {"cut.xls", stream.left(sheetEnd - 7), "工作簿“cut.xls”已损坏，无法导入！"},
        {"listed.xls", stream.left(stream.indexOf(QByteArray::fromHex("0908100000061000"))), // the sheet is missing
         "工作簿“listed.xls”已损坏，无法导入！"},
    };
    for (const auto& c : cases) {
        QByteArray bytes = c.bytes;
        if (bytes.isEmpty()) {
            QFile f(fixture(c.name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.name;
            bytes = f.readAll();
        }
        plat::XlsReader sheet;
        QString error;
        // QFileInfo keeps only the file name, so crashers/sst-continue-options-ff.xls is quoted
        // without its folder.
        EXPECT_FALSE(sheet.read(bytes, QFileInfo(c.name).fileName(), &error)) << c.name;
        EXPECT_EQ(error, c.message) << c.name;
        // A refused workbook leaves no rows behind.
        EXPECT_EQ(sheet.rowCount(), 0) << c.name;
    }
    plat::XlsReader device;
    QString error;
    EXPECT_FALSE(device.open("/dev/zero", &error)); // read to no end, it would take all memory
    // /dev/zero gets the same message as the pipe, named zero after the last part of its path.
    EXPECT_EQ(error, "文件“zero”不是Excel 97-2003工作簿(*.xls)，无法导入！");

    plat::XlsReader whole;
    // The error pointer is left out here, so it is optional. The whole stream reads through to the
    // last of the 50 rows.
    EXPECT_TRUE(whole.read(stream, "whole.xls"));
    EXPECT_EQ(whole.text(49, 0), "司机49");
}

} // namespace
