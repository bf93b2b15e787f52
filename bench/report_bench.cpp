// The report engine on a return bill of 2,000 goods lines (67 A4 pages): building and drawing
// its pages against drawing the same items straight onto the same pages with QPainter, writing
// it as PDF against the same direct drawing into a PDF printer (and the part that mends the PDF's
// text), and the first page shown in the preview (the other pages are laid out on the next turn
// of the event loop) against a bare QPrintPreviewWidget showing one page; find in its preview
// against a plain scan of the texts, and saving and opening it as a prepared report against
// writing and reading its bytes. Then a receivable statement of 10,000 lines, built and drawn
// against the same direct drawing, and its print tables written from the working statement
// against one insert ... select of the same rows.
#include "apppaths.h"
#include "benchsupport.h"
#include "dataset.h"
#include "dbsetup.h"
#include "dbware.h"
#include "pdftext.h"
#include "reportfile.h"
#include "reportpages.h"
#include "reportpreview.h"
#include "statementprint.h"
#include "reporttemplate.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Number of goods lines that fill writes into tb_mxb under the single bill head.
const int kLines = 2000;
// Number of rows fillStatement writes: row 1 is the opening line, the last is the total, and every
// 800th row in between is a subtotal.
const int kStatementLines = 10000;
// 150 dots per inch over 25.4 mm per inch is about 5.906 dots per mm. A 210 mm page width becomes
// int(1240.16) = 1240 pixels in pageImage.
const double kDotsPerMm = 150 / 25.4;

// Writes the return bill's source rows (one head, then kLines goods lines) in one transaction on
// the local connection, so the datasets the report reads are fixed before any timing.
void fill(Tdbhouse& db)
{
    plat::Transaction tx(db.bdado);
    db.qinsbd->execSql(QStringLiteral("insert into tb_khb(djh,khmc,khdz,khdh,sjxm,drq,ksaddr,jsaddr,bmmc,sjsl,ysdj,wddj,jsje,wdje,sjgz,sscd,pclb,jsr,gsmc,gsdh,gsdz,cphm)"
                                      " values('TD001','晴川物流有限公司','武汉市汉阳区','027-1234567','张三','2024-03-05','武汉','长沙','运输部',"
                                      "21000,12.5,10,262500,210000,0,'一车队','外调','管理员','顺达运输公司','027-7654321','武汉市江岸区','鄂A12345')"));
    // Prepared once. Each pass sets all seven named parameters and then executes, so no value is
    // carried over from the previous line.
    db.qinsbd->setSql(QStringLiteral("insert into tb_mxb(zdjh,wzmc,jh,sl,xs,sjsl,bzsm) values(:zdjh,:wzmc,:jh,:sl,:xs,:sjsl,:bzsm)"));
    for (int i = 1; i <= kLines; ++i) {
        db.qinsbd->setNull("zdjh");
        db.qinsbd->setText("wzmc", QStringLiteral("热轧钢卷%1").arg(i));
        db.qinsbd->setText("jh", QStringLiteral("J%1").arg(i, 6, 10, QLatin1Char('0')));
        // The quantity cycles through 10.5 to 16.5 with i % 7. For example, i = 3 gives 13.5.
        db.qinsbd->setNumber("sl", 10.5 + i % 7);
        db.qinsbd->setNumber("xs", 1);
        db.qinsbd->setNumber("sjsl", 10.5 + i % 7);
        // The remark is set only when i is a multiple of 5, so 400 of the 2,000 lines carry it.
        // Section 4 of main searches for this text.
        db.qinsbd->setText("bzsm", i % 5 ? QString() : QStringLiteral("雨布覆盖"));
        db.qinsbd->execSql();
    }
    tx.commit();
}

// A statement in the print tables as its print writes them: the head, the opening line, months
// of order lines (freight) and receipt lines (amount received) each closed by a subtotal, and
// the total with its balance.
void fillStatement(Tdbhouse& db)
{
    // Everything below runs in one transaction and is committed together at the end.
    plat::Transaction tx(db.bdado);
    // Clears the bill's rows so the print tables hold only the statement. The bill's pages must
    // therefore be built before this runs.
    db.qupbd->execSql(QStringLiteral("delete from tb_khb"));
    db.qupbd->execSql(QStringLiteral("delete from tb_mxb"));
    db.qinsbd->execSql(QStringLiteral("insert into tb_khb(ddbh,khbh,khmc,khdz,pyzjh,lxr,lxdh,ywy,ddsl,ddje,drq,czy,bzsm,htbh,ddzt,zdjh,jedx,gsmc,gsdh,gsdz,zzl,zfs,yfdrq,yddrq,wlf,zxs)"
                                      " values('','晴川物流有限公司','','','','','','',0,0,'2024-03-05','管理员','账期：2023-01-01 到 2023-12-31','','','鄂A1_1','',"
                                      "'顺达运输公司','027-7654321','武汉市江岸区',0,0,'','','',0)"));
    plat::Dataset& ins = *db.qinsbd;
    ins.setSql(QStringLiteral("insert into tb_mxb(strdrq,ddbh,khbh,khmc,spmc,xhgg,dw,ddsl,dj,ddje,drq,bzsm,zdjh,ixh,yfkje,qkje,ye)"
                              " values(:strdrq,:ddbh,:khbh,:khmc,:spmc,:xhgg,:dw,:ddsl,:dj,:ddje,:drq,:bzsm,:zdjh,:ixh,:yfkje,:qkje,:ye)"));
    const QString customer = QStringLiteral("晴川物流有限公司");
    for (int i = 1; i <= kStatementLines; ++i) {
        // Row roles by index. i = 1 is the opening line and i = 10000 is the total. Subtotals fall
        // on 800, 1600, …, 9600, giving 12 rows; 10000 is excluded by !total.
        const bool opening = i == 1, total = i == kStatementLines, subtotal = !total && i % 800 == 0;
        const bool label = opening || total || subtotal;
        // Receipts are every fifth row that is not a label. For example, i = 5 is a receipt, but i
        // = 800 stays a subtotal even though 800 % 5 == 0.
        const bool receipt = !label && i % 5 == 0;
        // Spreads the rows over 2023. For example, i = 5000 gives 5000 * 365 / 10000 = 182 days,
        // which is 2023-07-02.
        const QDate day = QDate(2023, 1, 1).addDays((i * 365) / kStatementLines);
        ins.setText("strdrq", opening ? QStringLiteral("上期余额(欠款)") : total ? QStringLiteral("总计")
                              : subtotal ? QStringLiteral("小计") : day.toString(QStringLiteral("yyyy-MM-dd")));
        ins.setText("ddbh", label ? QString() : QStringLiteral("鄂A%1").arg(i % 50));
        ins.setText("khbh", customer);
        ins.setText("khmc", label ? QString() : customer);
        ins.setText("spmc", label ? QString() : receipt ? QStringLiteral("客户付款") : QStringLiteral("武汉青山"));
        ins.setText("xhgg", label || receipt ? QString() : QStringLiteral("长沙岳麓"));
        ins.setText("dw", QString());
        ins.setText("ddsl", QString());
        ins.setText("dj", QString());
        // Receipt rows leave the amount as empty text rather than null. Labels get 80100 + i, and
        // order rows get 100.125 plus i % 7.
        if (receipt)
            ins.setText("ddje", QString());
        else
            ins.setNumber("ddje", label ? 80100.0 + i : 100.125 + i % 7);
        ins.setDate("drq", QDate(2024, 3, 5));
        ins.setText("bzsm", receipt ? QStringLiteral("运费收款") : QString());
        ins.setText("zdjh", QStringLiteral("鄂A1_1"));
        ins.setInteger("ixh", i);
        // The received column is 40.38 for receipts and 12000 + i for labels. It stays null on
        // order rows.
        if (receipt || label)
            ins.setNumber("yfkje", receipt ? 40.38 : 12000.0 + i);
        else
            ins.setNull("yfkje");
        // Only the opening and total rows carry the owed amount, and only the total carries a
        // balance (0).
        if (opening || total)
            ins.setNumber("qkje", 68100.0 + i);
        else
            ins.setNull("qkje");
        if (total)
            ins.setNumber("ye", 0);
        else
            ins.setNull("ye");
        ins.execSql();
    }
    tx.commit();
}

// The statement as the working statement of a one-customer run, from the print lines.
void fillWorkingStatement(Tdbhouse& db)
{
    // Builds the working statement from the print lines that fillStatement wrote, so it must run
    // after fillStatement.
    plat::Transaction tx(db.bdado);
    QSqlQuery q(db.bdado.database());
    q.exec(QStringLiteral("delete from x_cwmxb"));
    q.exec(QStringLiteral("delete from x_cwhzb"));
    // Copies the rows in iid order. nullif turns the empty-text amounts of receipt rows back into
    // null, the date is left null, and the period and sort date are fixed texts.
    q.exec(QStringLiteral("insert into x_cwmxb(khbh,khmc,drq,strdrq,djh,spmc,xhgg,dw,je,yfkje,qkje,ye,bzsm,ksrq,jsrq,pxdrq)"
                          " select khbh,khmc,NULL,strdrq,ddbh,spmc,xhgg,dw,nullif(ddje,''),yfkje,qkje,ye,bzsm,"
                          "'2023-01-01 00:00:00','2023-12-31 00:00:00','2023-06-01 00:00:00' from tb_mxb order by iid"));
    // One head row for the customer, with fixed period, amounts, date and operator.
    q.exec(QStringLiteral("insert into x_cwhzb(khbh,khmc,lxr,lxdh,czhm,ksrq,jsrq,sqje,bqxsje,bqfkje,bqjyje,dzrq,zdr,zdjh,bzsm)"
                          " values('晴川物流有限公司','晴川物流有限公司','','','','2023-01-01 00:00:00','2023-12-31 00:00:00',0,1,1,0,"
                          "'2024-03-05 00:00:00','管理员','','')"));
    tx.commit();
}

// The raw lower bound of the print tables: the lines copied in one statement.
void copyLinesOnce(Tdbhouse& db)
{
    // Each turn first empties both print tables, so repeated turns start from the same state
    // instead of accumulating rows.
    plat::Transaction tx(db.bdado);
    QSqlQuery q(db.bdado.database());
    q.exec(QStringLiteral("delete from tb_khb"));
    q.exec(QStringLiteral("delete from tb_mxb"));
    // The whole body in one insert … select. Null quantity, price and amount become empty text
    // through coalesce, and the working row's iid becomes the line number ixh.
    q.exec(QStringLiteral("insert into tb_mxb(strdrq,ddbh,khbh,khmc,spmc,xhgg,dw,ddsl,dj,ddje,drq,bzsm,zdjh,ixh,yfkje,qkje,ye)"
                          " select strdrq,djh,khbh,khmc,spmc,xhgg,dw,coalesce(sl,''),coalesce(dj,''),coalesce(je,''),'2024-03-05',bzsm,"
                          "'鄂A1_1',iid,yfkje,qkje,ye from x_cwmxb order by iid"));
    // A head with just three columns set.
    q.exec(QStringLiteral("insert into tb_khb(khbh,zdjh,bzsm) values('晴川物流有限公司','鄂A1_1','账期：2023-01-01 到 2023-12-31')"));
    tx.commit();
}

// The raw lower bound: the very texts, rectangles, fonts and frame lines of the prepared pages,
// drawn with plain QPainter calls.
struct DirectItem {
    // Rectangle in millimetres. drawDirect scales it to device units.
    QRectF rect;
    QString text;
    // Index into the vector from fontsOf, which keeps the prepared report's font order.
    int font;
    // Alignment flags passed straight to QPainter::drawText.
    int flags;
    // What is drawn around the rectangle before its text: nothing, a frame, or a diagonal from
    // top-left to bottom-right.
    enum { None, Rect, Line } outline;
};

// Copies every prepared page's operations once, outside any timed loop, so the raw side measures
// drawing only.
std::vector<std::vector<DirectItem>> directItems(const plat::PreparedReport& r)
{
    std::vector<std::vector<DirectItem>> pages;
    for (const auto& page : r.pages) {
        pages.emplace_back();
        // Line operations become lines. Box operations and any framed operation become frames,
        // because || binds before ?:. Everything else gets no outline.
        for (const auto& op : page)
            pages.back().push_back({op.rect, op.text, op.font, op.flags,
                                    op.kind == plat::ReportOp::Line ? DirectItem::Line
                                    : op.kind == plat::ReportOp::Box || op.frame ? DirectItem::Rect
                                                                                 : DirectItem::None});
    }
    return pages;
}

void drawDirect(QPainter& p, const std::vector<DirectItem>& page, const QVector<QFont>& fonts, double k)
{
    // The pen is 0.2 mm wide but never thinner than one device unit. That is 1.18 at 150 dpi and
    // about 4.7 at 600 dpi.
    p.setPen(QPen(Qt::black, std::max(1.0, 0.2 * k)));
    // Starts at -1 so the first text item always sets a font. After that, the font is changed only
    // when the index differs from the previous text's.
    int font = -1;
    for (const auto& item : page) {
        // Millimetres to device units. For example, x = 10 mm at k = 5.906 becomes 59.06.
        const QRectF r(item.rect.x() * k, item.rect.y() * k, item.rect.width() * k, item.rect.height() * k);
        if (item.outline == DirectItem::Rect)
            p.drawRect(r);
        else if (item.outline == DirectItem::Line)
            p.drawLine(r.topLeft(), r.bottomRight());
        // Items with no text stop after their outline, so no font is set for them.
        if (!item.text.isEmpty()) {
            if (item.font != font)
                p.setFont(fonts[font = item.font]);
            // Text is inset 0.6 mm on the left and right inside its rectangle.
            p.drawText(r.adjusted(0.6 * k, 0, -0.6 * k, 0), item.flags, item.text);
        }
    }
}

QVector<QFont> fontsOf(const plat::PreparedReport& r)
{
    // One QFont per report font, in the same order, so an item's font index selects it directly.
    QVector<QFont> fonts;
    for (const auto& f : r.fonts) {
        QFont font(f.family);
        font.setPointSizeF(f.size);
        font.setBold(f.bold);
        fonts << font;
    }
    return fonts;
}

QImage pageImage(const plat::PreparedReport& r)
{
    // Pixel size is the page in millimetres times kDotsPerMm, truncated. The image is left
    // unfilled, and every caller fills it white before each page.
    QImage image(int(r.page.width * kDotsPerMm), int(r.page.height * kDotsPerMm), QImage::Format_RGB32);
    // 5905 dots per metre makes QPainter size point fonts at the same 150 dpi used for the
    // geometry.
    image.setDotsPerMeterX(int(kDotsPerMm * 1000));
    image.setDotsPerMeterY(int(kDotsPerMm * 1000));
    return image;
}

void line(const char* what, double ms, double floorMs)
{
    // Prints label, measured time, raw time and their ratio. For example, 120 ms against 40 ms
    // gives ratio 3.00.
    std::printf("%-58s %9.1f ms   raw %9.1f ms   ratio %.2f\n", what, ms, floorMs, ms / floorMs);
}

// Shows a preview widget until its first page has been drawn.
std::function<void()> shown(const std::function<QWidget*()>& make)
{
    // make is copied into the closure. Each call creates a fresh widget, so every timed turn
    // includes construction.
    return [make] {
        QWidget* w = make();
        w->resize(1000, 720);
        w->show();
        // grab renders the widget synchronously, so the first page's paint is inside the measured
        // time.
        QPixmap shot = w->grab(); // paints the page now
        Q_UNUSED(shot);
        // Deleting the widget each turn also frees the bare preview's printer through its
        // destroyed connection.
        delete w;
    };
}

} // namespace

int main(int argc, char** argv)
{
    // Keeps a platform the caller chose and otherwise uses offscreen. It must be set before
    // QApplication is constructed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // Everything the run writes (program path, database, PDFs, saved reports) lives here and is
    // removed when dir goes out of scope.
    QTemporaryDir dir;
    plat::setProgramFilePath(dir.filePath(QStringLiteral("qcfleet")));
    // createLocalDatabase writes into this dat folder.
    QDir(dir.path()).mkpath(QStringLiteral("dat"));
    QString error;
    if (!dbsetup::createLocalDatabase(dir.filePath(QStringLiteral("dat/tqvdemo.db")), true, &error)) {
        std::printf("no local database: %s\n", qPrintable(error));
        return 1;
    }
    Tdbhouse db;
    if (!db.OpenLocalDatabase(&error)) {
        std::printf("no local database: %s\n", qPrintable(error));
        return 1;
    }
    // The bill's rows must exist before its pages are built below.
    fill(db);
    const auto bill = plat::readReportTemplate(QStringLiteral(QCFLEET_REPORT_DIR "/sdghc.rmf"), &error);
    const auto order = plat::readReportTemplate(QStringLiteral(QCFLEET_REPORT_DIR "/sdg.rmf"), &error);
    // Both templates are required. error holds the message of whichever read failed last.
    if (!bill || !order) {
        std::printf("no template: %s\n", qPrintable(error));
        return 1;
    }
    const plat::ReportSources sources = db.reportDatasets();
    const plat::PreparedReport pages = *plat::buildReportPages(*bill, sources, &error);
    // Items and fonts are taken once from the built pages, so the direct side never reads the
    // datasets.
    const auto direct = directItems(pages);
    const QVector<QFont> fonts = fontsOf(pages);
    std::printf("return bill of %d lines: %d pages\n", kLines, pages.pageCount());

    // 1. Pages built and drawn vs the same items drawn directly (A4 at 150 dpi).
    QImage image = pageImage(pages);
    // Median of five builds without drawing, reported as the building share of the first figure.
    const double buildOnly = bench::medianMs(5, [&] { plat::buildReportPages(*bill, sources, &error); });
    // Nine turns. The report side rebuilds the pages every turn and paints each into the one
    // reused image.
    const auto [built, drawn] = bench::inTurns(9, [&] {
        const auto r = plat::buildReportPages(*bill, sources, &error);
        for (int i = 0; i < r->pageCount(); ++i) {
            // Refilled per page because the same image receives every page.
            image.fill(Qt::white);
            QPainter p(&image);
            plat::paintReportPage(p, *r, i, kDotsPerMm);
        }
    }, [&] {
        for (const auto& page : direct) {
            image.fill(Qt::white);
            QPainter p(&image);
            drawDirect(p, page, fonts, kDotsPerMm);
        }
    });
    line("pages built (datasets read, laid out) and drawn", built, drawn);
    std::printf("%-58s %9.1f ms\n", "  of which building the pages", buildOnly);

    // 2. PDF.
    const QString pdf = dir.filePath(QStringLiteral("bill.pdf"));
    const auto [pdfReport, pdfDirect] = bench::inTurns(7, [&] {
        const auto r = plat::buildReportPages(*bill, sources, &error);
        plat::writeReportPdf(*r, pdf, &error);
    }, [&] {
        // The direct side prints at 600 dpi with the report's own page setup, so both PDFs have
        // the same page size.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("direct.pdf")));
        printer.setResolution(600);
        plat::setupPrinterForReport(printer, pages.page);
        QPainter p(&printer);
        // 600 / 25.4 is about 23.6 device units per millimetre.
        const double k = printer.resolution() / 25.4;
        for (size_t i = 0; i < direct.size(); ++i) {
            // A new page before every page but the first, because opening the painter already
            // started page one.
            if (i > 0)
                printer.newPage();
            drawDirect(p, direct[i], fonts, k);
        }
    });
    line("pages built and written as PDF", pdfReport, pdfDirect);
    {
        // The part of it that makes the PDF's text read as printed, on the directly drawn file.
        QFile drawn(dir.filePath(QStringLiteral("direct.pdf")));
        // Reads the PDF left by the last direct turn. If it cannot be opened, the bytes are empty.
        const QByteArray bytes = drawn.open(QIODevice::ReadOnly) ? drawn.readAll() : QByteArray();
        QString printed;
        // All text operations concatenated in page order, as given to mendPdfTextMap.
        for (const auto& page : pages.pages)
            for (const auto& op : page)
                if (op.kind == plat::ReportOp::Text)
                    printed += op.text;
        const QVector<QFont> reportFonts = plat::reportQFonts(pages);
        // Only mendPdfTextMap is timed; reading the file and collecting the text happen above.
        std::printf("%-58s %9.1f ms\n", "  of which the text map",
                    bench::medianMs(7, [&] { plat::mendPdfTextMap(bytes, printed, reportFonts); }));
    }

    // 3. The first page shown in the preview.
    const plat::PreparedReport one = *plat::buildReportPages(*order, sources, &error);
    const auto oneDirect = directItems(one);
    const QVector<QFont> oneFonts = fontsOf(one);
    // The printer is created on the heap for each widget and deleted when that widget is
    // destroyed.
    auto bare = [&] {
        auto* printer = new QPrinter(QPrinter::HighResolution);
        auto* w = new QPrintPreviewWidget(printer);
        QObject::connect(w, &QPrintPreviewWidget::destroyed, [printer] { delete printer; });
        // Draws only the first prepared page's items, whatever the printer asks for.
        QObject::connect(w, &QPrintPreviewWidget::paintRequested, [&](QPrinter* pr) {
            QPainter p(pr);
            drawDirect(p, oneDirect[0], oneFonts, pr->resolution() / 25.4);
        });
        return static_cast<QWidget*>(w);
    };
    // The one-page order gets 15 turns and the 67-page bill gets 9.
    const auto [oneMs, bareMs] = bench::inTurns(15, shown([&] { return static_cast<QWidget*>(new plat::ReportPreview(one, false, nullptr)); }), shown(bare));
    line("preview of the dispatch order (1 page), first page shown", oneMs, bareMs);
    const auto [billMs, bareMs2] = bench::inTurns(9, shown([&] { return static_cast<QWidget*>(new plat::ReportPreview(pages, false, nullptr)); }), shown(bare));
    line("preview of the 2,000-line bill, first page shown", billMs, bareMs2);

    // 4. Find in the preview of the bill: the first match of a text on every fifth line, and
    // every match in turn to the last, each shown and marked (the events that paint it handled),
    // against a plain scan of the prepared items' texts.
    {
        const QString text = QStringLiteral("雨布覆盖");
        plat::ReportPreview preview(pages, false, nullptr);
        preview.resize(1000, 720);
        preview.show();
        // Spins the event loop until the view reports every prepared page, so every find below
        // runs on a fully laid-out preview.
        while (preview.view()->pageCount() != pages.pageCount())
            QCoreApplication::processEvents();
        // Counts text operations containing the remark. Each true comparison adds one.
        int matches = 0;
        for (const auto& page : pages.pages)
            for (const auto& op : page)
                matches += op.kind == plat::ReportOp::Text && op.text.contains(text, Qt::CaseInsensitive);
        // The scan's only result. It only grows from 0, so the print at the end never runs, but
        // the scan's result is still used.
        int sink = 0;
        auto scan = [&](bool toTheLast) {
            for (const auto& page : pages.pages)
                for (const auto& op : page)
                    if (op.kind == plat::ReportOp::Text && op.text.contains(text, Qt::CaseInsensitive)) {
                        ++sink;
                        if (!toTheLast)
                            return;
                    }
        };
        // Searches the first line's goods name and handles events. It is passed ahead of each
        // timed find, so the find of the remark does not continue from the previous turn's match.
        auto fresh = [&] { preview.find(QStringLiteral("热轧钢卷1")); QCoreApplication::processEvents(); };
        const auto [first, firstScan] = bench::inTurns(15, fresh, [&] {
            preview.find(text);
            QCoreApplication::processEvents();
        }, [] {}, [&] { scan(false); });
        line("preview find, first match shown", first, firstScan);
        const auto [last, lastScan] = bench::inTurns(5, fresh, [&] {
            // One find per counted match, handling events after each, which moves from the first
            // match to the last.
            for (int i = 0; i < matches; ++i) {
                preview.find(text);
                QCoreApplication::processEvents();
            }
        }, [] {}, [&] { scan(true); });
        std::printf("  (%d matches on %d pages)\n", matches, pages.pageCount());
        line("preview find, every match in turn to the last", last, lastScan);
        if (sink < 0)
            std::printf("%d\n", sink);
    }

    // 5. The bill saved as a prepared report and opened again, against writing and reading the
    // same bytes.
    {
        const QString saved = dir.filePath(QStringLiteral("bill.rpf")), raw = dir.filePath(QStringLiteral("raw.bin"));
        // Serialised once outside the timing, so the raw side writes exactly the bytes a save
        // produces.
        const QByteArray bytes = plat::preparedReportBytes(pages);
        const auto [save, write] = bench::inTurns(9, [&] { plat::writePreparedReport(pages, saved, &error); }, [&] {
            QFile f(raw);
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
        });
        // Size in millions of bytes.
        std::printf("  (%.1f MB)\n", bytes.size() / 1e6);
        line("prepared report saved", save, write);
        const auto [open, read] = bench::inTurns(9, [&] { plat::readPreparedReport(saved, &error); }, [&] {
            QFile f(raw);
            f.open(QIODevice::ReadOnly);
            const QByteArray back = f.readAll();
            // Checks that the whole file came back.
            if (back.size() != bytes.size())
                std::printf("short read\n");
        });
        line("prepared report opened", open, read);
    }

    // 6. The receivable statement of 10,000 lines (A4 landscape).
    const auto statement = plat::readReportTemplate(QStringLiteral(QCFLEET_REPORT_DIR "/sdgck2w_dz.rmf"), &error);
    if (!statement) {
        std::printf("no template: %s\n", qPrintable(error));
        return 1;
    }
    // Replaces the bill's print rows with the statement's. The bill's pages were already built
    // into pages, and sections 1 to 5 are done.
    fillStatement(db);
    const plat::PreparedReport sPages = *plat::buildReportPages(*statement, sources, &error);
    const auto sDirect = directItems(sPages);
    const QVector<QFont> sFonts = fontsOf(sPages);
    std::printf("statement of %d lines: %d pages\n", kStatementLines, sPages.pageCount());
    QImage sImage = pageImage(sPages);
    // Building only, as the share of the statement figure.
    const double sBuildOnly = bench::medianMs(5, [&] { plat::buildReportPages(*statement, sources, &error); });
    const auto [sBuilt, sDrawn] = bench::inTurns(7, [&] {
        const auto r = plat::buildReportPages(*statement, sources, &error);
        for (int i = 0; i < r->pageCount(); ++i) {
            sImage.fill(Qt::white);
            QPainter p(&sImage);
            plat::paintReportPage(p, *r, i, kDotsPerMm);
        }
    }, [&] {
        for (const auto& page : sDirect) {
            sImage.fill(Qt::white);
            QPainter p(&sImage);
            drawDirect(p, page, sFonts, kDotsPerMm);
        }
    });
    line("statement pages built and drawn", sBuilt, sDrawn);
    std::printf("%-58s %9.1f ms\n", "  of which building the pages", sBuildOnly);

    // 7. Its print tables written from the working statement (group key included).
    const auto server = bench::newSqliteDatabase(dir.path());
    // Stops if no database was created or it cannot be opened on the server connection.
    if (!server || !db.adoacccon.open(*server, &error)) {
        std::printf("no server database: %s\n", qPrintable(error));
        return 1;
    }
    // Points the global dbhouse at this data module around the statement print calls, and clears
    // it before db is destroyed.
    dbhouse = &db;
    // Must follow fillStatement, since it reads tb_mxb.
    fillWorkingStatement(db);
    // Each report turn keys the working lines and then writes the print tables. The raw side
    // copies the same working rows with one insert … select.
    const auto [written, copied] = bench::inTurns(7, [&] {
        statementprint::KeyWorkingLines();
        statementprint::WriteWorkingPrint({});
    }, [&] { copyLinesOnce(db); });
    line("statement print tables written (key, 10,000 lines, head)", written, copied);
    // The key step alone, as its share of the write figure.
    std::printf("%-58s %9.1f ms\n", "  of which the group key", bench::medianMs(5, [] { statementprint::KeyWorkingLines(); }));
    dbhouse = nullptr;
    return 0;
}
