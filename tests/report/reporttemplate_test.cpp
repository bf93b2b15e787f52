// Templates are data: what the designer saves reads back the same, and files that are broken,
// cut off, oversized or try to pull in anything else are refused with a message.
#include "report.h"
#include "reporttemplate.h"
#include "reporttest.h"
#include "testsystem.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using plat::parseReportTemplate;
using plat::ReportBand;
using plat::ReportItem;
using plat::ReportTemplate;

// Reads the shipped file raw, without parsing it; an unreadable file gives an empty array, so the
// cut-in-half case below would then test empty input.
QByteArray shippedBytes(const QString& name)
{
    QFile f(shippedTemplate(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds one template with each item kind and four distinct band kinds, holding XML markup
// characters, quotes, Chinese text, edge spaces and fractional numbers, so a save-and-load round
// trip has to escape, keep whitespace and keep non-integer values exactly.
ReportTemplate everyKind()
{
    ReportTemplate t;
    t.title = QStringLiteral("测试 <&> \"引号\"");
    t.page = {297, 210, 10, 8.5, 10, 8.5};
    // The master band carries a dataset name; the parser refuses a master band without one.
    ReportBand master{ReportBand::Master, 20, QStringLiteral("qkhdb_s"), true, {}};
    ReportItem text;
    text.kind = ReportItem::Text;
    text.rect = QRectF(1.5, 2, 40, 6);
    // Leading and trailing spaces must come back unchanged, so neither writer nor reader may trim
    // text content.
    text.text = QStringLiteral("  前后空格 & <标记>  ");
    text.font = {QStringLiteral("Noto Serif CJK SC"), 12.5, true, true};
    // Both a horizontal and a vertical flag are set, so each half of the alignment has to survive.
    text.align = Qt::AlignRight | Qt::AlignBottom;
    text.frame = plat::FrameLeft | plat::FrameBottom;
    text.wrap = true;
    text.lineWidth = 0.5;
    ReportItem field;
    field.kind = ReportItem::Field;
    field.rect = QRectF(50, 0, 30, 6);
    field.dataset = QStringLiteral("qkhdb_s");
    field.field = QStringLiteral("jsje");
    // A format the parser accepts; an unknown one, such as the printf-like case below, is refused.
    field.format = QStringLiteral("#,##0.00");
    field.align = Qt::AlignHCenter | Qt::AlignTop;
    field.frame = plat::FrameAll;
    ReportItem line;
    line.kind = ReportItem::Line;
    // A line has zero height, so a zero extent must pass the range checks that refuse negatives.
    line.rect = QRectF(0, 19, 180, 0);
    ReportItem box;
    box.kind = ReportItem::Box;
    box.rect = QRectF(0, 0, 180, 20);
    master.items = {text, field, line, box};
    // Each band kind appears once, since a kind given twice is refused on load.
    t.bands << ReportBand{ReportBand::PageHeader, 10, {}, false, {}} << master
            << ReportBand{ReportBand::Detail, 6, QStringLiteral("qdddb_s"), false, {}} << ReportBand{ReportBand::PageFooter, 8, {}, false, {}};
    return t;
}

TEST(ReportTemplate, RoundTripsThroughSaveAndLoad)
{
    // loadShipped records a failed load as a test failure but returns an empty template, so the
    // loop still runs for the other entries.
    for (const ReportTemplate& t : {everyKind(), loadShipped("sdg.rmf"), loadShipped("sdghc.rmf"), loadShipped("sdgck2w_dz.rmf")}) {
        QString error;
        // Serialises, then parses the bytes back; the parser's message is printed when it refuses
        // its own writer's output.
        const auto again = parseReportTemplate(plat::reportTemplateBytes(t), &error);
        ASSERT_TRUE(again.has_value()) << error.toStdString();
        EXPECT_EQ(*again, t) << t.title.toStdString();
    }
    // The shipped templates are A4 and use the report datasets of the data module.
    for (const char* name : {"sdg.rmf", "sdghc.rmf"}) {
        const ReportTemplate t = loadShipped(name);
        EXPECT_EQ(t.page.width, 210);
        EXPECT_EQ(t.page.height, 297);
        // The ASSERT ends the test before the dereferences below can meet a null band.
        ASSERT_NE(t.band(ReportBand::Master), nullptr);
    }
    EXPECT_EQ(loadShipped("sdg.rmf").band(ReportBand::Master)->dataset, "qkdst_s");
    EXPECT_EQ(loadShipped("sdghc.rmf").band(ReportBand::Detail)->dataset, "qdddb_s");
}

TEST(ReportTemplate, RefusesBrokenAndHostileFiles)
{
    // A minimal valid start with an A4 page; most cases append one fault to it, so each differs
    // from a good file in a single place.
    const QByteArray head = "<?xml version=\"1.0\"?><report version=\"1\" title=\"t\"><page width=\"210\" height=\"297\"/>";
    const QByteArray good = head + "<band kind=\"title\" height=\"10\"><text x=\"0\" y=\"0\" w=\"10\" h=\"5\">x</text></band></report>";
    // The good file must parse, so any refusal below comes from the fault that was added and not
    // from the head.
    ASSERT_TRUE(parseReportTemplate(good, nullptr).has_value());
    const QByteArray shipped = shippedBytes("sdghc.rmf");
    // 2001 line items in a single band, enough to exceed the item limit that the parser reports
    // with 项目太多.
    QByteArray manyItems = head + "<band kind=\"title\" height=\"10\">";
    for (int i = 0; i < 2001; ++i)
        manyItems += "<line x=\"0\" y=\"0\" w=\"1\" h=\"0\"/>";
    manyItems += "</band></report>";
    // The text content alone is ReportLimits::fileBytes long, so with the markup around it the
    // file exceeds the limit by that markup's length.
    QByteArray huge = head + "<band kind=\"title\" height=\"10\"><text x=\"0\" y=\"0\" w=\"10\" h=\"5\">";
    huge += QByteArray(plat::ReportLimits::fileBytes, 'a') + "</text></band></report>";

    // Each case has a name for failure output, the bytes, and a fragment the message must contain;
    // all range faults share the fragment 不在, so only the fragment is checked.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* says;
    } cases[] = {
        {"empty file", "", "文件不完整"},
        {"not xml", "派车单 drq djh", "格式错误"},
        {"cut in half", shipped.left(shipped.size() / 2), "格式错误"},
        {"cut before the end tag", good.left(good.size() - 9), "格式错误"},
        {"another document", "<html><body/></html>", "这不是报表模板"},
        {"unknown version", "<report version=\"2\"/>", "版本"},
        {"unknown item kind", head + "<band kind=\"title\" height=\"10\"><script x=\"0\" y=\"0\" w=\"1\" h=\"1\">run()</script></band></report>", "未知的项目类型"},
        {"unknown element", head + "<include file=\"other.rmf\"/></report>", "未知的元素"},
        {"unknown attribute", head + "<band kind=\"title\" height=\"10\" onprint=\"x\"/></report>", "不认识属性"},
        {"unknown band", head + "<band kind=\"macro\" height=\"10\"/></report>", "未知的带区类型"},
        {"include by entity", "<?xml version=\"1.0\"?><!DOCTYPE report [<!ENTITY other SYSTEM \"/etc/passwd\">]><report version=\"1\">&other;</report>", "文档类型"},
        {"entity bomb", "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;\">]><report version=\"1\">&b;</report>", "文档类型"},
        {"processing instruction", head + "<?run rm -rf /?></report>", "处理指令"},
        {"nested items", head + "<band kind=\"title\" height=\"10\"><text x=\"0\" y=\"0\" w=\"1\" h=\"1\"><text x=\"0\" y=\"0\" w=\"1\" h=\"1\"/></text></band></report>", "不能再有元素"},
        {"huge size", head + "<band kind=\"title\" height=\"10\"><box x=\"0\" y=\"0\" w=\"1e9\" h=\"1\"/></band></report>", "不在"},
        {"negative position", head + "<band kind=\"title\" height=\"10\"><box x=\"-5\" y=\"0\" w=\"1\" h=\"1\"/></band></report>", "不在"},
        {"not a number", head + "<band kind=\"title\" height=\"nan\"/></report>", "不在"},
        {"huge font", head + "<band kind=\"title\" height=\"10\"><text x=\"0\" y=\"0\" w=\"1\" h=\"1\" size=\"5000\"/></band></report>", "不在"},
        {"huge page", "<report version=\"1\"><page width=\"100000\" height=\"297\"/></report>", "不在"},
        {"bands taller than the page", head + "<band kind=\"pageHeader\" height=\"200\"/><band kind=\"pageFooter\" height=\"100\"/></report>", "超出页面"},
        {"band twice", head + "<band kind=\"title\" height=\"10\"/><band kind=\"title\" height=\"10\"/></report>", "两次"},
        {"master without dataset", head + "<band kind=\"master\" height=\"10\"/></report>", "需要数据集"},
        {"dataset name with SQL", head + "<band kind=\"master\" height=\"10\" dataset=\"x;drop table w_pcb\"/></report>", "需要数据集"},
        {"field that names SQL", head + "<band kind=\"title\" height=\"10\"><field x=\"0\" y=\"0\" w=\"1\" h=\"1\" dataset=\"qkh\" field=\"(select 1)\"/></band></report>", "字段"},
        {"unknown format", head + "<band kind=\"title\" height=\"10\"><field x=\"0\" y=\"0\" w=\"1\" h=\"1\" dataset=\"qkh\" field=\"a\" format=\"%s%n\"/></band></report>", "格式"},
        {"too many items", manyItems, "项目太多"},
        {"file too large", huge, "太大"},
        {"text after the end", good + "<report version=\"1\"/>", "格式错误"},
    };
    // Each case must both fail and leave a message holding its fragment, the empty file included.
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(parseReportTemplate(c.bytes, &error).has_value()) << c.name;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << c.name << ": " << error.toStdString();
    }
}

// A print whose template is missing or unusable names the file and shows no pages; the
// designer may start from an empty template at that path.
TEST(ReportTemplate, MissingOrBrokenFileIsNamedAtPrint)
{
    TestSystem system(true, false);
    QTemporaryDir dir;
    QFile broken(dir.filePath("broken.rmf"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The file stops inside an unclosed band tag.
    broken.write("<report version=\"1\"><band");
    broken.close();

    // The missing path has no extension, yet fileName() is expected to end in .rmf, so load adds
    // the extension to the name it keeps.
    for (const QString& path : {dir.filePath("missing"), dir.filePath("broken.rmf")}) {
        // Cleared on each turn so that one message is counted per path, although both load and
        // prepare fail.
        system.answers.clear();
        plat::Report report(system.module->reportDatasets());
        EXPECT_FALSE(report.load(path));
        EXPECT_TRUE(report.fileName().endsWith(".rmf"));
        EXPECT_FALSE(report.prepare());
        EXPECT_FALSE(report.prepared());
        ASSERT_EQ(system.answers.messages.size(), 1);
        EXPECT_TRUE(system.answers.lastText().contains(report.fileName())) << system.answers.lastText().toStdString();
        report.showPreview(); // nothing to show: returns at once
    }
}

} // namespace
