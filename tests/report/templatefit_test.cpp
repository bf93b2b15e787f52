// Every shipped template printed with texts longer than its cells: each text lies whole inside
// its own cell after the cell grew, no cell runs over another, and nothing leaves the paper.
#include "dataset.h"
#include "reportpages.h"
#include "reporttest.h"
#include "testsystem.h"

#include <QRectF>

#include <optional>

#include <gtest/gtest.h>

namespace {

using plat::ReportItem;

// The print table behind each report dataset.
const QHash<QString, QString> printTables{
    {"qkdst_s", "w_pcbdy"},
    {"qkhdb_s", "tb_khb"},
    {"qdddb_s", "tb_mxb"},
};

// The template's fields of one dataset whose column holds text.
QStringList textFields(const plat::ReportTemplate& t, const QString& dataset, plat::Dataset& columns)
{
    QStringList out;
    for (const auto& band : t.bands)
        for (const auto& item : band.items) {
            if (item.kind != ReportItem::Field || item.dataset != dataset || out.contains(item.field))
                continue;
            const int c = columns.fieldIndex(item.field);
            if (c >= 0 && columns.fieldKind(c) == plat::FieldKind::Text)
                out << item.field;
        }
    return out;
}

// One row of every print table the template reads (three lines for the detail), each text
// field the template prints holding text, every other column left as the print leaves it.
void fillPrintTables(TestSystem& system, const plat::ReportTemplate& t, const QString& text)
{
    plat::Dataset* ins = system.module->qinsbd;
    plat::Dataset* columns = system.module->qcxbd;
    for (const auto& [dataset, table] : printTables.asKeyValueRange()) {
        ins->execSql(QStringLiteral("delete from %1").arg(table));
        columns->close();
        columns->open(QStringLiteral("select * from %1 where 1=0").arg(table));
        const QStringList fields = textFields(t, dataset, *columns);
        if (fields.isEmpty())
            continue;
        ins->setSql(QStringLiteral("insert into %1(%2) values(:%3)").arg(table, fields.join(','), fields.join(",:")));
        for (const QString& f : fields)
            ins->setText(f, text);
        for (int i = 0, rows = table == "tb_mxb" ? 3 : 1; i < rows; ++i)
            ins->execSql();
    }
}

struct Overlap {
    QString first, second;
};

// Two text cells sharing more than a border.
std::optional<Overlap> overlappingCells(const QVector<plat::ReportOp>& ops)
{
    for (int i = 0; i < ops.size(); ++i)
        for (int j = i + 1; j < ops.size(); ++j) {
            if (ops[i].kind != plat::ReportOp::Text || ops[j].kind != plat::ReportOp::Text)
                continue;
            const QRectF common = ops[i].rect.intersected(ops[j].rect);
            if (common.width() > 0.05 && common.height() > 0.05)
                return Overlap{ops[i].text, ops[j].text};
        }
    return std::nullopt;
}

class TemplateFit : public ::testing::TestWithParam<const char*> {
protected:
    TestSystem sys;
};

TEST_P(TemplateFit, LongTextsStayInsideTheirGrownCells)
{
    const plat::ReportTemplate t = loadShipped(QString::fromUtf8(GetParam()));
    const QString twoHundred = QString("内蒙古鄂尔多斯市准格尔旗薛家湾镇鑫源煤矿7号坑口Ab区").repeated(8).left(200);
    const struct {
        const char* what;
        QString text;
    } fills[] = {
        {"200 characters", twoHundred},
        {"a place of 18 characters", "湖北省武汉市江夏区庙山开发区物流园区"},
        {"the longest place", "内蒙古自治区鄂尔多斯市准格尔旗薛家湾镇鑫源煤矿七号坑口东侧甬江路77号露天货场"},
        {"a long name", "广州市天河区一二三国际货运代理有限公司第二分公司"},
        {"long goods", "热轧带肋钢筋HRB400E Φ25×12000mm（捆装）"},
        {"a long remark", "客户要求周末送达，卸货前电话联系仓库负责人王先生13912345678，逾期按合同约定处理。"},
        {"one word without a break", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
    };
    for (const auto& fill : fills) {
        SCOPED_TRACE(fill.what);
        fillPrintTables(sys, t, fill.text);
        QString error;
        const auto r = plat::buildReportPages(t, sys.module->reportDatasets(), &error);
        ASSERT_TRUE(r.has_value()) << error.toStdString();
        bool printed = false;
        for (int page = 0; page < r->pageCount(); ++page) {
            SCOPED_TRACE(page);
            printed = printed || textsOf(*r, page).contains(fill.text);
            for (const double dpi : {96.0, 600.0}) {
                QString cut;
                EXPECT_TRUE(textsFitTheirCells(*r, page, dpi, &cut)) << dpi << " dpi: " << cut.toStdString();
            }
            const auto overlap = overlappingCells(r->pages[page]);
            EXPECT_FALSE(overlap) << overlap->first.toStdString() << " over " << overlap->second.toStdString();
            for (const auto& op : r->pages[page]) {
                const QRectF at = op.rect.normalized();
                EXPECT_TRUE(at.left() >= 0 && at.top() >= 0 && at.right() <= r->page.width && at.bottom() <= r->page.height)
                    << op.text.toStdString();
            }
        }
        EXPECT_TRUE(printed);
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, TemplateFit, ::testing::Values("sdg.rmf", "sdghc.rmf", "sdgck2w_dz.rmf"));

} // namespace
