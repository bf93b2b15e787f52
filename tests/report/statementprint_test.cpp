// The receivable statement's print from the three tabs of the reconciliation window: the group
// key, the print tables, the history print, the missing template, and the statement's pages
// drawn with their Chinese texts and totals.
#include "clock.h"
#include "cwlsdz.h"
#include "cwskgl.h"
#include "dataset.h"
#include "fieldtext.h"
#include "listgrid.h"
#include "reportdesigner.h"
#include "reportpages.h"
#include "reportpreview.h"
#include "reporttest.h"
#include "testsystem.h"
#include "windowdriver.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

const QString Jia = "甲物流";
const QString Yi = "乙运输";

class StatementPrintTest : public ::testing::Test {
protected:
    TestSystem sys;
    int previews = 0;
    std::function<void(plat::ReportPreview*)> onPreview;

    void SetUp() override
    {
        plat::fixClock(QDateTime(QDate(2024, 7, 10), QTime(9, 30)));
        OperatorName = "对账员";
        sys.settings->s_gsmc = "顺达运输公司";
        sys.settings->s_gsdh = "027-7654321";
        sys.settings->s_gsdz = "武汉市江岸区";
        for (const QString& name : {Jia, Yi})
            sys.exec(QString("insert into w_khmcb(khmc) values('%1')").arg(name));
        // 甲: orders in March and May; a receipt booked for another plate before the March order.
        sys.exec(QString("insert into w_yshzb(djh,khmc,djrq,cphm,zhdd,xhdd,srje) values('YS1','%1','2024-03-05 00:00:00','鄂A1','武汉','长沙',500)").arg(Jia));
        sys.exec(QString("insert into w_yshzb(djh,khmc,djrq,cphm,zhdd,xhdd,srje) values('YS2','%1','2024-05-05 00:00:00','鄂A1','武汉','南昌',300)").arg(Jia));
        sys.exec(QString("insert into dd_hkb(zddh,khmc,djrq,hkje,bz,zy,khbh) values('CW1','%1','2024-03-01 00:00:00',100,'应收款','运费','鄂R9')").arg(Jia));
        // 乙: a prior credit of 50 and one order in March.
        sys.exec(QString("insert into dd_hkb(zddh,khmc,djrq,hkje,bz,zy,khbh) values('CW0','%1','2024-02-01 00:00:00',130,'应收款','预付','鄂B1')").arg(Yi));
        sys.exec(QString("insert into w_yshzb(djh,khmc,djrq,cphm,srje) values('YS0','%1','2024-01-05 00:00:00','鄂B1',80)").arg(Yi));
        sys.exec(QString("insert into w_yshzb(djh,khmc,djrq,cphm,srje) values('YS3','%1','2024-03-05 00:00:00','鄂B1',20)").arg(Yi));
    }
    void TearDown() override
    {
        plat::releaseClock();
        OperatorName.clear();
    }

    void installTemplate()
    {
        QDir(sys.programDir()).mkpath("report");
        ASSERT_TRUE(QFile::copy(shippedTemplate("sdgck2w_dz.rmf"), QDir(sys.programDir()).filePath("report/sdgck2w_dz.rmf")));
    }

    // Presses a print button; a preview that opens is handed to onPreview and closed.
    void print(QWidget& tab, const char* button)
    {
        const auto answer = whenShown<plat::ReportPreview>(
            [this](plat::ReportPreview* preview) {
                ++previews;
                if (onPreview)
                    onPreview(preview);
                preview->reject();
            },
            Shows::Perhaps);
        press(tab, button);
    }

    // The rows of a local query, columns joined by "|", rows by ";".
    QString local(const QString& sql)
    {
        plat::Dataset& q = *sys.module->qcxbd;
        q.close();
        q.open(sql);
        QStringList rows;
        for (q.first(); !q.eof(); q.next()) {
            QStringList cells;
            for (int c = 0; c < q.fieldCount(); ++c)
                cells << q.text(q.fieldName(c));
            rows << cells.join("|");
        }
        q.close();
        return rows.join(";");
    }

    void runOne(TFormcwskgl& window, const QString& customer, const QString& start, const QString& end)
    {
        window.Edit1->setText(customer);
        window.Edit2->setText(start);
        window.Edit3->setText(end);
        window.BitBtn1Click();
    }
};

TEST_F(StatementPrintTest, OneCustomerTabPrintsItsStatementInInsertionOrder)
{
    TFormcwskgl window;
    window.show();
    runOne(window, Jia, "2024-03-01", "2024-05-31");
    // The boxes change after the run: the print states the statement's own period.
    window.Edit2->setText("2024-06-10");
    window.Edit1->setText(Yi);

    // No template yet: the file is named, no preview opens; the tables are written all the same.
    print(window, "BitBtn17");
    EXPECT_EQ(previews, 0);
    EXPECT_TRUE(sys.answers.lastText().contains(QDir(sys.programDir()).filePath("report/sdgck2w_dz.rmf")))
        << sys.answers.lastText().toStdString();

    // The key comes from the first plate in sort order: the receipt of 1 March.
    EXPECT_EQ(local("select distinct zdjh from x_cwmxb"), "鄂R9_1");
    EXPECT_EQ(local("select ixh,strdrq,ddbh,khbh,khmc,spmc,xhgg,ddsl,dj,ddje,yfkje,qkje,ye,zdjh from tb_mxb order by iid"),
              "1|上期余额(欠款)||甲物流||||||0|0|0||鄂R9_1;"
              "2|2024-03-05|鄂A1|甲物流|甲物流|武汉|长沙|||500||||鄂R9_1;"
              "3|2024-03-01|鄂R9|甲物流|甲物流|客户付款|||||100|||鄂R9_1;"
              "4|小计||甲物流||||||500|100|||鄂R9_1;"
              "5|2024-05-05|鄂A1|甲物流|甲物流|武汉|南昌|||300||||鄂R9_1;"
              "6|小计||甲物流||||||300|0|||鄂R9_1;"
              "7|总计||甲物流||||||800|100|700|0|鄂R9_1");
    // An absent amount prints as an empty text, a present one as a number; ye stays NULL but on 总计.
    EXPECT_EQ(local("select count(*) from tb_mxb where typeof(ddsl)='text' and typeof(dj)='text' and ddsl='' and dj=''"), "7");
    EXPECT_EQ(local("select typeof(ddje) from tb_mxb where ixh in (2,3) order by ixh"), "real;text");
    EXPECT_EQ(local("select count(*) from tb_mxb where ye is null"), "6");
    EXPECT_EQ(local("select count(*) from tb_mxb where drq='2024-07-10 00:00:00' or date(drq)='2024-07-10'"), "7");
    EXPECT_EQ(local("select ddbh,khbh,khmc,lxr,lxdh,ddsl,ddje,czy,bzsm,zdjh,gsmc,gsdh,gsdz,zzl,zfs,yfdrq,yddrq,wlf,zxs,"
                    "typeof(yfdrq) from tb_khb"),
              "|甲物流||||0|0|对账员|账期：2024-03-01 到 2024-05-31|鄂R9_1|顺达运输公司|027-7654321|武汉市江岸区|0|0||||0|text");
    EXPECT_EQ(local("select count(*) from tb_khb where date(drq)='2024-07-10'"), "1");

    // With the template: the preview shows one page, and it exports a PDF.
    installTemplate();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("对账单.pdf");
    onPreview = [&](plat::ReportPreview* preview) {
        EXPECT_EQ(preview->pageCount(), 1);
        EXPECT_FALSE(preview->asksPrintDialog());
        sys.answers.files << plat::FileAnswer{pdf};
        preview->findChild<QAction*>("exportPdf")->trigger();
    };
    print(window, "BitBtn17");
    EXPECT_EQ(previews, 1);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(4) == "%PDF");
    EXPECT_EQ(sys.scalar("select count(*) from x_cwmxb"), "0"); // a print saves nothing

    // An empty grid prints nothing and says nothing.
    const auto said = sys.answers.messages.size();
    window.pgc->setCurrentIndex(2);
    window.pgc->setCurrentIndex(0);
    print(window, "BitBtn17");
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(sys.answers.messages.size(), said);
}

TEST_F(StatementPrintTest, AllCustomersTabPrintsTheSelectedCustomer)
{
    installTemplate();
    TFormcwskgl window;
    window.show();
    window.Edit8->setText("2024-03-01");
    window.Edit9->setText("2024-03-31");
    window.BitBtn18Click();
    plat::Dataset& heads = *sys.module->qplhz;
    ASSERT_EQ(heads.recordCount(), 2);
    heads.moveTo(1); // 乙运输
    window.DBGridEh4CellClick();
    print(window, "BitBtn22");
    EXPECT_EQ(previews, 1);

    // Every working line carries the key of the first plate in sort order (甲's receipt).
    EXPECT_EQ(local("select distinct zdjh from x_cwmxb"), "鄂R9_1");
    EXPECT_EQ(local("select ixh,strdrq,ddbh,khbh,ddje,yfkje,qkje,ye from tb_mxb order by iid"),
              "1|上期余额(欠款)||乙运输|80|130|0|50;"
              "2|2024-03-05|鄂B1|乙运输|20|||;"
              "3|小计||乙运输|20|0||;"
              "4|总计||乙运输|20|0|0|30");
    // One head, without the columns of the other layout's load.
    EXPECT_EQ(local("select ddbh,khbh,khmc,bzsm,zdjh,zzl is null,yfdrq is null,zxs is null from tb_khb"),
              "|乙运输|乙运输|账期：2024-03-01 到 2024-03-31|鄂R9_1|1|1|1");

    // 报表设计 of both tabs opens the designer on the same template file.
    for (const char* design : {"BitBtn26", "BitBtn2"}) {
        QString opened;
        int bands = 0;
        const auto answer = whenShown<plat::ReportDesigner>([&](plat::ReportDesigner* designer) {
            opened = designer->path();
            bands = int(designer->reportTemplate().bands.size());
            designer->reject();
        });
        window.findChild<QPushButton*>(design)->click();
        EXPECT_EQ(opened, QDir(sys.programDir()).filePath("report/sdgck2w_dz.rmf")) << design;
        EXPECT_EQ(bands, 4) << design;
    }
}

// The history tab prints the saved statement of the selected head under one key of its own,
// even when that statement ends after the period boxes, and writes nothing on the server.
TEST_F(StatementPrintTest, HistoryPrintsTheSelectedSavedStatement)
{
    installTemplate();
    TFormcwskgl window;
    window.show();
    runOne(window, Jia, "2024-03-01", "2024-05-31");
    window.BitBtn3Click();
    runOne(window, Jia, "2024-03-01", "2024-03-31");
    window.BitBtn3Click();
    TFormcwlsdz& history = *window.history;
    history.Edit6->setText("2024-01-01");
    history.Edit7->setText("2024-04-30");
    window.pgc->setCurrentIndex(1);
    plat::Dataset& heads = *sys.module->qckhzcx;
    ASSERT_EQ(heads.recordCount(), 2);
    heads.first(); // 1 March to 31 May, ending after the boxes
    history.DBGridEh1CellClick();
    print(history, "BitBtn13");
    EXPECT_EQ(previews, 1);

    // Saved in the grid's order; every printed line under the head's customer and one key.
    EXPECT_EQ(local("select ixh,strdrq,ddbh,khbh,khmc,ddje,yfkje,qkje,ye,zdjh from tb_mxb order by iid"),
              "1|上期余额(欠款)||甲物流|甲物流|0|0|0||鄂R9_1;"
              "2|2024-03-01|鄂R9|甲物流|甲物流||100|||鄂R9_1;"
              "3|2024-03-05|鄂A1|甲物流|甲物流|500||||鄂R9_1;"
              "4|小计||甲物流|甲物流|500|100|||鄂R9_1;"
              "5|2024-05-05|鄂A1|甲物流|甲物流|300||||鄂R9_1;"
              "6|小计||甲物流|甲物流|300|0|||鄂R9_1;"
              "7|总计||甲物流|甲物流|800|100|700|0|鄂R9_1");
    EXPECT_EQ(local("select ddbh,khbh,khmc,bzsm,zdjh,zzl,yfdrq from tb_khb"), "|甲物流|甲物流|账期：2024-03-01 到 2024-05-31|鄂R9_1|0|");
    EXPECT_EQ(sys.scalar("select count(*) from x_cwmxb where zdjh<>''"), "0");

    // The inner statement prints its own five lines.
    heads.next();
    history.DBGridEh1CellClick();
    print(history, "BitBtn13");
    EXPECT_EQ(local("select count(*) from tb_mxb"), "5");
    EXPECT_EQ(local("select bzsm from tb_khb"), "账期：2024-03-01 到 2024-03-31");
}

// Amounts with more than two decimals: each line's figure reads the same in the grid and on the
// paper, and it is the stored amount whole; the subtotal and total are the run's own.
TEST_F(StatementPrintTest, GridAndPaperShowTheStoredFiguresAlike)
{
    const QString Bing = "丙货运";
    sys.exec(QString("insert into w_khmcb(khmc) values('%1')").arg(Bing));
    sys.exec(QString("insert into w_yshzb(djh,khmc,djrq,cphm,zhdd,xhdd,srje) values('YS8','%1','2024-03-05 00:00:00','鄂C1','武汉','长沙',800.125)").arg(Bing));
    sys.exec(QString("insert into w_yshzb(djh,khmc,djrq,cphm,zhdd,xhdd,srje) values('YS9','%1','2024-03-06 00:00:00','鄂C1','武汉','长沙',1000000000.01)").arg(Bing));
    sys.exec(QString("insert into dd_hkb(zddh,khmc,djrq,hkje,bz,zy,khbh) values('CW8','%1','2024-03-07 00:00:00',0.005,'应收款','运费','鄂C1')").arg(Bing));
    TFormcwskgl window;
    window.show();
    runOne(window, Bing, "2024-03-01", "2024-03-31");

    // The grid: every money cell is the stored amount as money; a line is keyed by its date text.
    const plat::ListGrid* grid = window.DBGridEh2;
    const QStringList moneyFields = {"je", "yfkje", "qkje", "ye"};
    QStringList gridLines;
    for (int r = 0; r < grid->rowCountShown(); ++r) {
        const int row = grid->datasetRow(r);
        QStringList line{grid->cellText(row, grid->columns().at(0))};
        for (const plat::GridColumn& c : grid->columns()) {
            if (!moneyFields.contains(c.field))
                continue;
            const QString text = grid->cellText(row, c);
            const plat::Dataset& lines = *grid->dataset();
            const QVariant stored = lines.valueRef(row, lines.fieldIndex(c.field));
            EXPECT_EQ(text, stored.isNull() ? QString() : plat::moneyText(stored.toDouble())) << c.field.toStdString();
            line << text;
        }
        gridLines << line.join("|");
    }
    EXPECT_TRUE(gridLines.contains("2024-03-05|800.125|||")) << gridLines.join(";").toStdString();
    EXPECT_TRUE(gridLines.contains("2024-03-06|1000000000.01|||")) << gridLines.join(";").toStdString();
    // The run books a receipt rounded to cents.
    EXPECT_TRUE(gridLines.contains("2024-03-07||0.01||")) << gridLines.join(";").toStdString();

    // The paper: the same figures on the same lines (a line's numbers after its running number).
    print(window, "BitBtn17");
    QString error;
    const auto r = plat::buildReportPages(loadShipped("sdgck2w_dz.rmf"), sys.module->reportDatasets(), &error);
    ASSERT_TRUE(r.has_value()) << error.toStdString();
    const auto& ops = r->pages[0];
    for (const QString& line : std::as_const(gridLines)) {
        const QStringList cells = line.split('|');
        const auto dateOp = std::find_if(ops.begin(), ops.end(), [&](const plat::ReportOp& op) { return op.text == cells[0]; });
        ASSERT_NE(dateOp, ops.end()) << line.toStdString();
        std::vector<const plat::ReportOp*> row;
        for (const plat::ReportOp& op : ops)
            if (op.kind == plat::ReportOp::Text && std::abs(op.rect.top() - dateOp->rect.top()) < 0.01)
                row.push_back(&op);
        std::sort(row.begin(), row.end(), [](const auto* a, const auto* b) { return a->rect.left() < b->rect.left(); });
        QStringList printed{cells[0]};
        for (size_t i = 1; i < row.size(); ++i)
            if (row[i]->numeric)
                printed << row[i]->text;
        QStringList shown{cells[0]};
        for (const QString& cell : cells.mid(1))
            if (!cell.isEmpty())
                shown << cell;
        if (cells[0] == "总计" && cells[4].isEmpty())
            shown << "0.00"; // the print gives a total without credit its 余款 0
        EXPECT_EQ(printed, shown) << line.toStdString();
    }
}

// Dark pixels inside the rectangle of an item: its text was drawn as glyphs.
int inkIn(const QImage& image, const QRectF& mm, double dotsPerMm)
{
    const QRect r = QRectF(mm.x() * dotsPerMm, mm.y() * dotsPerMm, mm.width() * dotsPerMm, mm.height() * dotsPerMm)
                        .toRect()
                        .adjusted(2, 2, -2, -2);
    int ink = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ink += qGray(image.pixel(x, y)) < 128;
    return ink;
}

// The statement as a customer reads it: company, title, customer, period, every line with its
// amounts and the totals, and no figure the stored lines do not hold.
TEST_F(StatementPrintTest, StatementPageShowsChineseTextsAndTotals)
{
    TFormcwskgl window;
    window.show();
    runOne(window, Jia, "2024-03-01", "2024-05-31");
    print(window, "BitBtn17");
    QString error;
    const auto r = plat::buildReportPages(loadShipped("sdgck2w_dz.rmf"), sys.module->reportDatasets(), &error);
    ASSERT_TRUE(r.has_value()) << error.toStdString();
    ASSERT_EQ(r->pageCount(), 1);
    EXPECT_EQ(r->page.width, 297); // A4 landscape
    const QStringList texts = textsOf(*r, 0);
    for (const char* t : {"顺达运输公司", "应 收 账 款 对 账 单", "甲物流", "账期：2024-03-01 到 2024-05-31", "027-7654321",
                          "武汉市江岸区", "对账员", "2024-07-10", "上期余额(欠款)", "小计", "总计", "客户付款", "长沙", "南昌",
                          "500.00", "100.00", "800.00", "700.00"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
    // Lines in insertion order: the March order before the earlier receipt.
    EXPECT_LT(texts.indexOf("2024-03-05"), texts.indexOf("2024-03-01"));
    // Every amount printed is one the print lines hold; an absent amount prints nothing.
    QSet<QString> held;
    for (const QString& v : local("select ddje,yfkje,qkje,ye from tb_mxb").split(QRegularExpression("[|;]"))) {
        if (const auto n = plat::parseNumber(v))
            held << plat::moneyText(*n);
    }
    for (int i = 1; i <= 7; ++i)
        held << QString::number(i);
    EXPECT_FALSE(texts.contains("0"));
    for (const auto& op : r->pages[0]) {
        if (op.numeric) {
            EXPECT_TRUE(held.contains(op.text)) << op.text.toStdString();
        }
    }

    // Drawn at 150 dpi: the title, the customer and the total line's label and amount carry ink.
    const double k = 150 / 25.4;
    QImage image(int(r->page.width * k), int(r->page.height * k), QImage::Format_RGB32);
    image.setDotsPerMeterX(int(k * 1000));
    image.setDotsPerMeterY(int(k * 1000));
    image.fill(Qt::white);
    QPainter painter(&image);
    plat::paintReportPage(painter, *r, 0, k);
    painter.end();
    for (const char* t : {"应 收 账 款 对 账 单", "甲物流", "总计", "700.00"}) {
        const auto& ops = r->pages[0];
        const auto it = std::find_if(ops.begin(), ops.end(), [&](const plat::ReportOp& op) { return op.text == QString::fromUtf8(t); });
        ASSERT_NE(it, ops.end()) << t;
        EXPECT_GT(inkIn(image, it->rect, k), 20) << t;
    }
}

// Loading and unloading places too long for their cells print whole, on paper and in the PDF,
// where a plate keeps its digits.
TEST_F(StatementPrintTest, LongPlacesPrintWholeAndThePdfReadsAsPrinted)
{
    installTemplate();
    const QString loading = "武汉市青山区钢铁大街八十八号冷轧厂三号仓库";
    const QString unloading = "湖南省长沙市岳麓区麓谷大道六百六十二号物流园B区";
    sys.exec(QString("insert into w_yshzb(djh,khmc,djrq,cphm,zhdd,xhdd,srje) values('YS9','%1','2024-04-05 00:00:00','粤B11111','%2','%3',900)")
                 .arg(Jia, loading, unloading));
    TFormcwskgl window;
    window.show();
    runOne(window, Jia, "2024-03-01", "2024-05-31");
    QTemporaryDir dir;
    const QString pdf = dir.filePath("对账单.pdf");
    sys.answers.files << plat::FileAnswer{pdf};
    plat::PreparedReport shown;
    onPreview = [&](plat::ReportPreview* preview) {
        shown = preview->report();
        preview->findChild<QAction*>("exportPdf")->trigger();
    };
    print(window, "BitBtn17");
    ASSERT_EQ(previews, 1);
    ASSERT_EQ(shown.pageCount(), 1);
    const QStringList texts = textsOf(shown, 0);
    EXPECT_TRUE(texts.contains(loading));
    EXPECT_TRUE(texts.contains(unloading));
    for (double dpi : {96.0, 150.0, 600.0}) {
        QString cut;
        EXPECT_TRUE(textsFitTheirCells(shown, 0, dpi, &cut)) << dpi << " dpi: " << cut.toStdString();
    }
    // The other lines keep their height; only the long one grew or shrank its text.
    const auto& ops = shown.pages[0];
    const auto cellOf = [&](const QString& text) {
        return *std::find_if(ops.begin(), ops.end(), [&](const plat::ReportOp& op) { return op.text == text; });
    };
    const plat::ReportOp place = cellOf(loading), other = cellOf("长沙");
    EXPECT_NEAR(other.rect.height(), 6.5, 1e-6);
    EXPECT_TRUE(place.rect.height() > 6.5 || shown.fonts[place.font].size < shown.fonts[other.font].size);

    const QString raw = pdfText(pdf, false).remove(QRegularExpression("\\s"));
    EXPECT_TRUE(raw.contains(loading)) << raw.toStdString();
    EXPECT_TRUE(raw.contains(unloading));
    const QString laidOut = pdfText(pdf, true);
    EXPECT_TRUE(laidOut.contains("粤B11111")) << laidOut.toStdString();
    EXPECT_TRUE(laidOut.contains("顺达运输公司"));
    EXPECT_TRUE(laidOut.contains("账期：2024-03-01 到 2024-05-31"));
}

} // namespace
