// The text of an exported PDF gives back every character printed: every digit after every
// letter and province (where the font draws other forms of the digits), at the sizes the
// fitting rule prints, bold and regular, and every text of every shipped template filled with
// plates, places and goods. Glyphs are told apart by their outlines, mirror images included.
#include "glyphoutline.h"
#include "reportpages.h"
#include "reportpreview.h"
#include "reporttest.h"
#include "reporttextfit.h"
#include "testsystem.h"

#include <QRawFont>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString provinces = QStringLiteral("京津沪渝冀豫云辽黑湘皖鲁新苏浙赣鄂桂甘晋蒙陕吉闽贵粤青藏川宁琼使领警学港澳挂");

// Texts as the clerks type them: plates, document and coil numbers, places, goods, amounts.
QStringList fixtureTexts()
{
    QStringList texts{"0123456789",
                      "粤B77777",
                      "湘A10076",
                      "JH01977",
                      "J000777",
                      "PC2407170017",
                      "武汉市青山区钢铁大街八十八号冷轧厂三号仓库",
                      "湖南省长沙市岳麓区麓谷大道六百六十二号物流园B区",
                      "广东省深圳市宝安区西乡街道固戍一路88号",
                      "广州市天河区黄埔大道西路128号",
                      "螺纹钢HRB400E直径25毫米",
                      "热轧钢卷7",
                      "0#柴油",
                      "雨布覆盖",
                      "晴川物流有限公司",
                      "-10,000,000,000.00",
                      "1,234,567.89"};
    for (char c = 'A'; c <= 'Z'; ++c)
        texts << QString(QChar(c)) + "0123456789" << QString(QChar(c).toLower()) + "7890123456";
    for (QChar p : provinces)
        texts << QString(p) + "B77777" << QString(p) + "A0123456789";
    return texts;
}

QString withoutSpace(QString s)
{
    static const QRegularExpression space(QStringLiteral("\\s"));
    return s.remove(space);
}

QString exported(const plat::PreparedReport& r, const QString& path)
{
    QString error;
    EXPECT_TRUE(plat::writeReportPdf(r, path, &error)) << error.toStdString();
    return path;
}

// Every text on its own line, in each size the fitting rule may print it in, regular and bold:
// the PDF's lines read back exactly.
TEST(PdfText, EveryCharacterAtEverySize)
{
    const QStringList texts = fixtureTexts();
    const double sizes[] = {16, 9, 8, 7.5, plat::minimumFontSize};
    for (double size : sizes) {
        for (bool bold : {false, true}) {
            plat::PreparedReport r;
            r.fonts << plat::ReportFont{QStringLiteral("Noto Sans CJK SC"), size, bold, false};
            const double pitch = std::max(5.0, size * 0.55);
            QVector<plat::ReportOp> page;
            for (const QString& text : texts) {
                if (20 + pitch * (page.size() + 1) > 280) {
                    r.pages << page;
                    page.clear();
                }
                plat::ReportOp op;
                op.rect = QRectF(15, 20 + pitch * page.size(), 180, pitch);
                op.flags = Qt::AlignLeft | Qt::AlignVCenter;
                op.text = text;
                page << op;
            }
            r.pages << page;
            QTemporaryDir dir;
            QStringList lines;
            for (const QString& line : pdfText(exported(r, dir.filePath("字.pdf")), true).split('\n'))
                if (!line.trimmed().isEmpty())
                    lines << line.trimmed();
            EXPECT_EQ(lines, texts) << size << " pt" << (bold ? " bold" : "");
        }
    }
}

// The rows a template prints, filled with the texts above: each text column of its print tables
// takes the texts in turn, numbers and dates take values full of sevens.
void fillPrintTables(TestSystem& system, const QStringList& tables, int detailRows)
{
    const QStringList texts = fixtureTexts();
    int next = 0;
    QSqlDatabase db = system.module->bdado.database();
    for (const QString& table : tables) {
        QStringList columns, values;
        QSqlQuery info(db);
        ASSERT_TRUE(info.exec(QStringLiteral("pragma table_info(%1)").arg(table)));
        struct Column {
            QString name, type;
        };
        QVector<Column> all;
        while (info.next())
            all.push_back({info.value(1).toString(), info.value(2).toString().toUpper()});
        const int rows = table == QLatin1String("tb_mxb") ? detailRows : 1;
        for (int row = 0; row < rows; ++row) {
            QStringList names, placeholders;
            QVariantList bound;
            for (const Column& c : all) {
                if (c.name == QLatin1String("iid") || c.name == QLatin1String("zdjh"))
                    continue; // NULL keys link every line to the one head
                names << c.name;
                placeholders << QStringLiteral("?");
                if (c.type.contains(QLatin1String("DATE")))
                    bound << QStringLiteral("2027-07-17");
                else if (c.type.contains(QLatin1String("TEXT")) || c.type.contains(QLatin1String("CHAR")))
                    bound << texts.at(next++ % texts.size());
                else
                    bound << 7777777.77 - row;
            }
            QSqlQuery insert(db);
            ASSERT_TRUE(insert.prepare(QStringLiteral("insert into %1(%2) values(%3)").arg(table, names.join(','), placeholders.join(','))));
            for (const QVariant& v : bound)
                insert.addBindValue(v);
            ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
        }
    }
}

// Every shipped template: the PDF's text, in the order it was drawn, is the texts printed, with
// none lost, shrunk or wrapped texts included.
TEST(PdfText, EveryTemplateReadsAsPrinted)
{
    const struct {
        const char* file;
        QStringList tables;
    } templates[] = {
        {"sdg.rmf", {"w_pcbdy"}},
        {"sdghc.rmf", {"tb_khb", "tb_mxb"}},
        {"sdgck2w_dz.rmf", {"tb_khb", "tb_mxb"}},
    };
    for (const auto& t : templates) {
        TestSystem system(true, false);
        fillPrintTables(system, t.tables, 160);
        const plat::ReportTemplate shipped = loadShipped(t.file);
        QSet<double> templateSizes;
        for (const auto& band : shipped.bands)
            for (const auto& item : band.items)
                templateSizes.insert(item.font.size);
        QString error;
        const auto r = plat::buildReportPages(shipped, system.module->reportDatasets(), &error);
        ASSERT_TRUE(r.has_value()) << error.toStdString();
        QString printed;
        bool shrunk = false;
        for (int p = 0; p < r->pageCount(); ++p) {
            for (const QString& text : textsOf(*r, p))
                printed += text;
            for (const auto& op : r->pages[p])
                shrunk = shrunk || (op.kind == plat::ReportOp::Text && !templateSizes.contains(r->fonts[op.font].size));
        }
        EXPECT_TRUE(printed.contains("粤B77777")) << t.file;
        EXPECT_TRUE(shrunk) << t.file << ": no text was shrunk to fit";
        QTemporaryDir dir;
        const QString raw = pdfText(exported(*r, dir.filePath("单.pdf")), false);
        EXPECT_EQ(withoutSpace(raw).toStdString(), withoutSpace(printed).toStdString()) << t.file;
    }
}

// A glyph met in an earlier export is known again by its drawing; where two characters share
// that drawing (a radical and its ideograph), the PDF gives the one printed now.
TEST(PdfText, AGlyphMetBeforeGivesTheCharacterPrintedNow)
{
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    const QRawFont raw = QRawFont::fromFont(font);
    const QString radical = QString::fromUcs4(U"\u2F00"), ideograph = QStringLiteral("一");
    ASSERT_EQ(raw.glyphIndexesForString(radical), raw.glyphIndexesForString(ideograph)) << "the font draws them alike";
    QTemporaryDir dir;
    for (const QString& first : {ideograph, radical, ideograph}) {
        const QString text = first + QStringLiteral("二三粤B77777");
        plat::PreparedReport r;
        r.fonts << plat::ReportFont{QStringLiteral("Noto Sans CJK SC"), 9, false, false};
        plat::ReportOp op;
        op.rect = QRectF(20, 20, 150, 8);
        op.text = text;
        r.pages << QVector<plat::ReportOp>{op};
        EXPECT_EQ(withoutSpace(pdfText(exported(r, dir.filePath("一.pdf")), false)).toStdString(), text.toStdString());
    }
}

// Glyphs that mirror or turn each other, or differ by one stroke's length, are never taken for
// one drawing; a glyph is its own.
TEST(PdfText, OutlinesTellMirrorImagesApart)
{
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setHintingPreference(QFont::PreferNoHinting);
    QRawFont raw = QRawFont::fromFont(font);
    raw.setPixelSize(48);
    auto outline = [&](const QString& c) { return plat::glyphOutline(raw, raw.glyphIndexesForString(c).value(0)); };
    for (const auto& [a, b] : {std::pair{"b", "d"}, {"p", "q"}, {"6", "9"}, {"n", "u"}, {"M", "W"}, {"土", "士"},
                               {"未", "末"}, {"己", "已"}, {"日", "曰"}, {"人", "入"}, {"千", "干"}}) {
        EXPECT_FALSE(plat::sameDrawing(outline(a), outline(b))) << a << " " << b;
        EXPECT_FALSE(plat::sameDrawing(outline(b), outline(a))) << a << " " << b;
        EXPECT_TRUE(plat::sameDrawing(outline(a), outline(a))) << a;
        EXPECT_EQ(plat::outlineDistance(outline(a), outline(a)), 0.0) << a;
    }
}

} // namespace
