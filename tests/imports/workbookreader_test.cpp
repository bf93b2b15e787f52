// The workbook reader on workbooks that other programs wrote (LibreOffice, gnumeric; Excel 97
// and Excel 95 formats; the fixtures' sources are the .fods files beside them), on the reasons
// it gives for what it refuses, and on damaged files.
#include "fieldtext.h"
#include "xlsreader.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using Kind = plat::XlsReader::CellKind;

QString fixture(const char* name)
{
    return QDir(QStringLiteral(QCFLEET_WORKBOOKS)).filePath(QString::fromLatin1(name));
}

struct Expected {
    int row, column;
    QString text;
    Kind kind;
};

void expectCells(const plat::XlsReader& sheet, const std::vector<Expected>& cells, const char* name)
{
    for (const Expected& c : cells) {
        EXPECT_EQ(sheet.text(c.row, c.column), c.text) << name << " " << c.row << "," << c.column;
        EXPECT_EQ(sheet.cell(c.row, c.column).kind, c.kind) << name << " " << c.row << "," << c.column;
    }
}

TEST(WorkbookReaderTest, ReadsAnEmptyTextCellAsEmpty)
{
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
        for (int i = 0; i < 40; ++i) {
            cells.push_back({4 + i, 0, QStringLiteral("司机%1号").arg(i), Kind::Text});
            cells.push_back({4 + i, 1, plat::floatText(i * 0.25), Kind::Number});
            cells.push_back({4 + i, 2, QString(i % 40, 'x') + QString(i % 7, QChar(u'é')), i % 40 || i % 7 ? Kind::Text : Kind::Empty});
        }
        // (LibreOffice stores no text result for this formula.)
        if (QByteArray(name).startsWith("gnumeric"))
            cells.push_back({1, 6, "鄂A12345号", Kind::Text}); // a formula's stored text
        expectCells(sheet, cells, name);
        EXPECT_TRUE(sheet.rowIsEmpty(3)) << name;
    }
}

TEST(WorkbookReaderTest, ReadsAnExcel95WorkbookWithAChineseSheetName)
{
    plat::XlsReader sheet;
    QString error;
    ASSERT_TRUE(sheet.open(fixture("gnumeric95-chinese-sheet.xls"), &error)) << error.toStdString();
    EXPECT_EQ(sheet.rowCount(), 3);
    expectCells(sheet,
                {{0, 0, "司机姓名", Kind::Text}, {1, 0, "王建国", Kind::Text}, {1, 2, "13900000001", Kind::Number},
                 {2, 1, "女", Kind::Text}, {2, 2, "027-8888", Kind::Text}},
                "gnumeric95-chinese-sheet.xls");
}

TEST(WorkbookReaderTest, SaysWhyItRefusesAWorkbook)
{
    plat::XlsReader sheet;
    QString error;
    EXPECT_FALSE(sheet.open(fixture("libreoffice-password.xls"), &error));
    EXPECT_EQ(error, "工作簿“libreoffice-password.xls”设有密码保护，无法导入！");
}

} // namespace
