/*
 * One table, samples(), holds each sample workbook's relative file name, its headings and its
 * example rows. WriteImportSamples writes every entry as an .xls file, and sampleTable returns the
 * same entry as plain text for display, so the workbook on disk and the table shown in the import
 * dialogs come from the same data. The name functions and templateOf give the relative paths the
 * dialogs use to find an entry.
 */
#include "importsamples.h"

#include "xlsbook.h"

#include <QDir>

namespace md {

namespace {

// A cell of a sample row: a number when it is one, text otherwise (identity-card and phone
// numbers stay text, so they keep every digit).
struct SampleCell {
    QString text;
    bool number = false;
};

// Headings go in workbook row 0 and sample row r goes in row r + 1. A number cell is written as a
// double, so "280.5" becomes 280.5, and an empty text cell is skipped and left blank.
void writeSample(const QString& path, const QStringList& headings, const QList<QList<SampleCell>>& rows)
{
    plat::XlsBook book;
    for (int c = 0; c < headings.size(); ++c)
        book.setText(0, c, headings[c]);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            const SampleCell& cell = rows[r][c];
            if (cell.number)
                book.setNumber(r + 1, c, cell.text.toDouble());
            else if (!cell.text.isEmpty())
                book.setText(r + 1, c, cell.text);
        }
    book.save(path);
}

// t makes a text cell and n makes a number cell, both from a UTF-8 literal.
SampleCell t(const char* text) { return {QString::fromUtf8(text), false}; }
SampleCell n(const char* text) { return {QString::fromUtf8(text), true}; }

} // namespace

QString externalVehicleTemplate() { return QStringLiteral("导入模板/外调车辆记录导入格式.xls"); }
QString driverTemplate() { return QStringLiteral("导入模板/驾驶员记录导入格式.xls"); }
QString partTemplate() { return QStringLiteral("导入模板/配件记录导入格式.xls"); }
QString goodsSample() { return QStringLiteral("配件信息.xls"); }
QString customerSample() { return QStringLiteral("客户信息表.xls"); }

namespace {

struct Sample {
    QString file;
    QStringList headings;
    QList<QList<SampleCell>> rows;
};

// The table is built once, on the first call, as a function-local static.
const QList<Sample>& samples()
{
    // Only prices use n. Customer birth dates such as "19800315" are text cells too.
    static const QList<Sample> all = {
        {externalVehicleTemplate(), {"车牌号", "所属车队", "备注说明"},
         {{t("鄂A88661"), t("顺达车队"), t("")}, {t("鄂B32075"), t("汉江物流车队"), t("长期合作")}}},
        {driverTemplate(), {"司机姓名", "性别", "联系电话", "身份证号", "家庭住址", "备注说明"},
         {{t("王建国"), t("男"), t("13907150001"), t("420106197805121234"), t("武汉市武昌区中南路8号"), t("")},
          {t("李红"), t("女"), t("13807160002"), t("42010219850301456X"), t("武汉市江岸区解放大道22号"), t("")}}},
        {partTemplate(), {"配件名称", "型号规格", "单位", "单价"},
         {{t("机油滤清器"), t("JX0810"), t("个"), n("45")}, {t("刹车片"), t("前轮"), t("副"), n("280.5")}}},
        {goodsSample(), {"商品编号", "商品名称", "单位", "进货单价", "销售单价"},
         {{t("SP0001"), t("机油滤清器"), t("个"), n("32"), n("45")}, {t("SP0002"), t("刹车片"), t("副"), n("210"), n("280.5")}}},
        {customerSample(), {"客户姓名", "性别", "出生日期", "手机号码", "地址", "负责员工"},
         {{t("张伟"), t("男"), t("19800315"), t("13907150011"), t("武汉市汉阳区龙阳大道1号"), t("刘芳")},
          {t("陈静"), t("女"), t("19921108"), t("13807160012"), t("武汉市洪山区珞喻路3号"), t("刘芳")}}},
    };
    return all;
}

} // namespace

QStringList WriteImportSamples(const QString& programDir)
{
    const QDir dir(programDir);
    // mkpath creates the 导入模板 folder that holds the three reference templates; the goods and
    // customer samples go straight into programDir.
    dir.mkpath(QStringLiteral("导入模板"));
    QStringList written;
    for (const Sample& sample : samples()) {
        writeSample(dir.filePath(sample.file), sample.headings, sample.rows);
        // The result lists the five full paths in table order.
        written << dir.filePath(sample.file);
    }
    return written;
}

SampleTable sampleTable(const QString& file)
{
    // Matches the exact relative name as samples() stores it, so "配件信息.xls" is found but the same
    // file with a directory prefix is not.
    for (const Sample& sample : samples()) {
        if (sample.file != file)
            continue;
        SampleTable table{sample.headings, {}};
        for (const QList<SampleCell>& row : sample.rows) {
            QStringList texts;
            for (const SampleCell& cell : row)
                texts << cell.text;
            table.rows << texts;
        }
        return table;
    }
    return {};
}

QString templateOf(const QString& formatName)
{
    // For example, "配件记录导入格式" gives "导入模板/配件记录导入格式.xls".
    return QStringLiteral("导入模板/") + formatName + QStringLiteral(".xls");
}

} // namespace md
