// Pages built from the print tables: master and detail linked by zdjh (an empty key links to an
// empty key), page breaks that repeat the head, formats, and Chinese drawn as glyphs.
#include "dataset.h"
#include "reportpages.h"
#include "reportpreview.h"
#include "reporttest.h"
#include "testsystem.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using plat::ReportBand;
using plat::ReportItem;

ReportItem fieldItem(const QString& dataset, const QString& field, double x = 0, const QString& format = {})
{
    ReportItem i;
    i.kind = ReportItem::Field;
    i.dataset = dataset;
    i.field = field;
    i.format = format;
    i.rect = QRectF(x, 0, 40, 5);
    return i;
}

plat::PreparedReport build(const plat::ReportTemplate& t, TestSystem& system)
{
    QString error;
    auto pages = plat::buildReportPages(t, system.module->reportDatasets(), &error);
    EXPECT_TRUE(pages.has_value()) << error.toStdString();
    return pages.value_or(plat::PreparedReport{});
}

TEST(ReportPages, DetailsFollowTheirHeadAndEmptyKeysLink)
{
    TestSystem system(true, false);
    system.module->bdado.run(QStringLiteral("insert into tb_khb(khmc) values('甲')")); // zdjh NULL
    system.module->bdado.run(QStringLiteral("insert into tb_khb(khmc,zdjh) values('乙','B')"));
    system.module->bdado.run(QStringLiteral("insert into tb_mxb(wzmc) values('一')"));            // NULL
    system.module->bdado.run(QStringLiteral("insert into tb_mxb(wzmc,zdjh) values('二','B')"));
    system.module->bdado.run(QStringLiteral("insert into tb_mxb(wzmc,zdjh) values('三','')"));   // ''
    system.module->bdado.run(QStringLiteral("insert into tb_mxb(wzmc,zdjh) values('四','C')"));  // no head

    plat::ReportTemplate t;
    t.bands << ReportBand{ReportBand::Master, 6, "qkhdb_s", false, {fieldItem("qkhdb_s", "khmc")}}
            << ReportBand{ReportBand::Detail, 6, "qdddb_s", false, {fieldItem("report", "line"), fieldItem("qdddb_s", "wzmc", 20)}}
            << ReportBand{ReportBand::MasterFooter, 6, {}, false, {fieldItem("qkhdb_s", "khmc")}};
    const auto r = build(t, system);
    ASSERT_EQ(r.pageCount(), 1);
    EXPECT_EQ(textsOf(r, 0), QStringList({"甲", "1", "一", "2", "三", "甲", "乙", "1", "二", "乙"}));

    // A template naming a dataset or field the data module does not have prints nothing.
    for (const auto& bad : {fieldItem("qnothing_s", "khmc"), fieldItem("qkhdb_s", "nothing")}) {
        plat::ReportTemplate wrong;
        wrong.bands << ReportBand{ReportBand::Title, 6, {}, false, {bad}};
        QString error;
        EXPECT_FALSE(plat::buildReportPages(wrong, system.module->reportDatasets(), &error).has_value());
        EXPECT_TRUE(error.contains("nothing")) << error.toStdString();
    }
}

// 120 goods lines of the shipped return bill run over several pages: the bill's head repeats on
// each, every line is printed once and in order inside the printable area, and the totals close
// the last page.
TEST(ReportPages, LongBillBreaksPagesAndRepeatsItsHead)
{
    TestSystem system(true, false);
    writeReturnBill(system, 120);
    const auto r = build(loadShipped("sdghc.rmf"), system);
    ASSERT_GE(r.pageCount(), 3);
    QStringList goods;
    for (int p = 0; p < r.pageCount(); ++p) {
        const QStringList texts = textsOf(r, p);
        EXPECT_TRUE(texts.contains("回 车 登 记 单")) << p;
        EXPECT_TRUE(texts.contains("晴川物流有限公司")) << p;
        EXPECT_TRUE(texts.contains("物资名称")) << p;
        const int of = int(texts.indexOf("页 共"));
        ASSERT_GE(of, 0);
        EXPECT_EQ(texts[of - 1], QString::number(p + 1));
        EXPECT_EQ(texts[of + 1], QString::number(r.pageCount()));
        for (const QString& t : texts)
            if (t.startsWith("钢卷"))
                goods << t;
        for (const auto& op : r.pages[p])
            EXPECT_LE(op.rect.bottom(), 297 - 12 + 1e-6);
        EXPECT_EQ(texts.contains("实际总吨位"), p == r.pageCount() - 1) << p;
    }
    ASSERT_EQ(goods.size(), 120);
    for (int i = 0; i < 120; ++i)
        EXPECT_EQ(goods[i], QStringLiteral("钢卷%1").arg(i + 1));
    const QStringList last = textsOf(r, r.pageCount() - 1);
    EXPECT_TRUE(last.contains("30.125"));  // 实际总吨位 0.###
    EXPECT_TRUE(last.contains("376.56"));  // 结算金额 0.00
    EXPECT_TRUE(last.contains("0.00"));    // 司机工资 0
    EXPECT_TRUE(textsOf(r, 0).contains("2024-03-05"));

    // An empty print table prints the page frame only.
    system.module->bdado.run(QStringLiteral("delete from tb_khb"));
    system.module->bdado.run(QStringLiteral("delete from tb_mxb"));
    const auto empty = build(loadShipped("sdghc.rmf"), system);
    EXPECT_EQ(empty.pageCount(), 1);
    EXPECT_FALSE(textsOf(empty, 0).contains("回 车 登 记 单"));
}

TEST(ReportPages, NumberAndDateFormats)
{
    const int f = int(plat::FieldKind::Float);
    const int d = int(plat::FieldKind::DateTime);
    const int s = int(plat::FieldKind::Text);
    const struct {
        QVariant value;
        int kind;
        const char* format;
        const char* shown;
    } cases[] = {
        {1234567.891, f, "#,##0.00", "1,234,567.89"},
        {-1234.5, f, "#,##0.00", "-1,234.50"},
        {999.999, f, "#,##0", "1,000"},
        {-0.001, f, "0.00", "0.00"},
        {10.0, f, "0.##", "10"},
        {3.14159, f, "0.##", "3.14"},
        {30.125, f, "0.###", "30.125"},
        {7.0, f, "", "7"},
        {QVariant(), f, "0.00", ""},
        {QString(""), s, "0.00", ""},     // tb_mxb.ddje may hold an empty text
        {QString("12.5"), s, "0.00", "12.50"},
        {QString("小计"), s, "0.00", "小计"},
        {800.125, f, "money", "800.125"}, // an amount as the windows show it: never rounded away
        {-12.5, f, "money", "-12.50"},
        {QString("0.005"), s, "money", "0.005"},
        {QString(""), s, "money", ""},
        {QDate(2024, 3, 5), d, "yyyy年M月d日", "2024年3月5日"},
        {QDateTime(QDate(2024, 12, 31), QTime(13, 45)), d, "yyyy-MM-dd HH:mm", "2024-12-31 13:45"},
        {QString("2024-03-05 00:00:00"), s, "yyyy-MM-dd", "2024-03-05"},
        {QDateTime(QDate(2024, 3, 5), QTime(0, 0)), d, "", "2024-03-05"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::formatReportValue(c.value, c.kind, c.format), QString::fromUtf8(c.shown)) << c.format << " " << c.shown;
}

// Chinese is drawn with a font that has the glyphs: two different characters give different
// pictures (missing glyphs would be the same empty box), and a PDF embeds the CJK font.
TEST(ReportPages, ChineseIsDrawnAsGlyphs)
{
    auto picture = [](const QString& text) {
        plat::PreparedReport r;
        r.page = {40, 20, 0, 0, 0, 0};
        r.fonts << plat::ReportFont{};
        plat::ReportOp op;
        op.rect = QRectF(0, 0, 40, 20);
        op.flags = Qt::AlignCenter;
        op.text = text;
        r.pages << QVector<plat::ReportOp>{op};
        QImage image(160, 80, QImage::Format_RGB32);
        image.setDotsPerMeterX(4000);
        image.setDotsPerMeterY(4000);
        image.fill(Qt::white);
        QPainter p(&image);
        plat::paintReportPage(p, r, 0, 4.0);
        return image;
    };
    const QImage pai = picture("派"), che = picture("车"), blank = picture("");
    EXPECT_NE(pai, blank);
    EXPECT_NE(che, blank);
    EXPECT_NE(pai, che);
    EXPECT_NE(picture("派车单"), picture("回车单"));

    TestSystem system(true, false);
    system.module->bdado.run(QStringLiteral("insert into w_pcbdy(djh,cphm,khmc,gsmc,ysdj,drq) values('PC2403050010001','鄂A12345','晴川物流','顺达运输',12.5,'2024-03-05')"));
    const auto r = build(loadShipped("sdg.rmf"), system);
    ASSERT_EQ(r.pageCount(), 1);
    const QStringList texts = textsOf(r, 0);
    for (const char* t : {"派 车 单", "顺达运输", "鄂A12345", "晴川物流", "12.50", "2024-03-05", "PC2403050010001"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
    QTemporaryDir dir;
    const QString pdf = dir.filePath("派车单.pdf");
    QString error;
    ASSERT_TRUE(plat::writeReportPdf(r, pdf, &error)) << error.toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_TRUE(bytes.contains("CJK")) << "no CJK font embedded";
}

// The text of an exported PDF reads as printed: plates keep their digits after the province
// character, Latin and CJK mixed in one cell keep their order, and each character is itself
// (not a radical or a tab that shares its glyph).
TEST(ReportPages, PdfTextReadsAsPrinted)
{
    const QStringList lines{"粤B11111", "鄂A12345 钢卷1", "ABC 12345 abc", "武汉市青山区钢铁大街88号", "1,234,567.89",
                            "回车单 PC2403050010001", "J00012 雨布覆盖"};
    plat::PreparedReport r;
    r.fonts << plat::ReportFont{} << plat::ReportFont{QStringLiteral("Noto Sans CJK SC"), 16, true, false};
    QVector<plat::ReportOp> page;
    for (int i = 0; i < lines.size(); ++i) {
        plat::ReportOp op;
        op.rect = QRectF(20, 20 + 12 * i, 150, 10);
        op.flags = Qt::AlignLeft | Qt::AlignVCenter;
        op.font = lines[i].startsWith("回车单") ? 1 : 0; // the bold title font
        op.text = lines[i];
        page << op;
    }
    r.pages << page;
    QTemporaryDir dir;
    const QString pdf = dir.filePath("文字.pdf");
    QString error;
    ASSERT_TRUE(plat::writeReportPdf(r, pdf, &error)) << error.toStdString();
    QStringList extracted;
    for (const QString& line : pdfText(pdf, true).split('\n'))
        if (!line.trimmed().isEmpty())
            extracted << line.trimmed();
    EXPECT_EQ(extracted, lines);
}

} // namespace
