/*
 * Turns a prepared report, whose pages hold text, line and box items placed in millimetres, into a
 * preview dialog, printed pages and PDF, JPEG and Excel exports. printReport and the PDF and JPEG
 * writers scale millimetres to device pixels and hand each page to paintReportPage, while the
 * Excel writer places text items on a grid taken from their positions. ReportPreview keeps the
 * report and a printer set to its paper, and its preview widget's paint handler draws the first
 * page at once and then, on the next event-loop turn, every page. Find walks text items in reading
 * order through findInReport and keeps the last hit in m_match. MarkOverlay paints that hit where
 * markOnScreen finds it in the view after each scroll or preview change. Page set-up rebuilds the
 * pages through the rebuild callback, and opening a saved report drops that callback.
 */
#include "reportpreview.h"

#include "messages.h"
#include "pdftext.h"
#include "reportfile.h"
#include "shell.h"
#include "writetarget.h"
#include "xlsbook.h"

#include <QBuffer>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMap>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace plat {
namespace {

// The short side becomes the width and the long side the height, so a 297 × 210 landscape page
// gets the same size as 210 × 297; orientationOf supplies the orientation separately.
QPageSize pageSizeOf(const ReportPage& page)
{
    return QPageSize(QSizeF(std::min(page.width, page.height), std::max(page.width, page.height)), QPageSize::Millimeter,
                     QString(), QPageSize::FuzzyOrientationMatch);
}

QPageLayout::Orientation orientationOf(const ReportPage& page)
{
    // Equal width and height count as portrait.
    return page.width > page.height ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// At 150 dpi, k = 150 / 25.4 ≈ 5.906 pixels per millimetre, so a 210 mm wide page becomes
// lround(1240.2) = 1240 pixels.
constexpr int jpegDpi = 150;
// A spreadsheet column's width when the workbook does not set it, in characters.
constexpr int defaultColumnCharacters = 8;

// The spreadsheet's number format that shows a number as the page prints it: its decimals
// and its thousands groups ("1,234.50" -> "#,##0.00"); a number in powers of ten keeps the
// general format.
QString numberFormatOf(const QString& printed)
{
    // An 'e' anywhere, in either case, returns the empty string.
    if (printed.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        return {};
    const qsizetype dot = printed.indexOf(QLatin1Char('.'));
    // Decimals are every character after the first dot: "1,234.50" has its dot at 5 and size 8, so
    // 8 - 5 - 1 = 2 and the result is "#,##0.00"; "12" has no dot and gives "0".
    const qsizetype decimals = dot < 0 ? 0 : printed.size() - dot - 1;
    // A comma anywhere in the text turns on thousands grouping.
    QString format = printed.contains(QLatin1Char(',')) ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals > 0)
        format += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    return format;
}

// The text items of a page in reading order: by line (to the half millimetre), then from the left.
QVector<int> readingOrder(const QVector<ReportOp>& page)
{
    QVector<int> order;
    // Only text items with non-empty text take part; lines, boxes and empty texts are never
    // returned.
    for (int i = 0; i < page.size(); ++i)
        if (page[i].kind == ReportOp::Text && !page[i].text.isEmpty())
            order.push_back(i);
    // Tops are doubled and rounded, so y = 10.1 and 10.2 both give line key 20 and share a line;
    // stable_sort keeps items with the same line and x in their page order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const auto ya = std::lround(page[a].rect.y() * 2), yb = std::lround(page[b].rect.y() * 2);
        return ya != yb ? ya < yb : page[a].rect.x() < page[b].rect.x();
    });
    return order;
}

// Draws the mark of the found item over the preview, where the view shows it now. It lies over
// the view's viewport as a sibling, so that scrolling (which moves the viewport's children) leaves
// it in place; only the places of the old and the new mark are drawn again.
class MarkOverlay : public QWidget {
public:
    // The overlay is a child of the viewport's parent with the viewport's geometry, so it covers
    // the same area without being scrolled; mouse events pass through to the view, and raise puts
    // it above the viewport.
    MarkOverlay(QWidget* viewport, std::function<QRect()> where)
        : QWidget(viewport->parentWidget()), m_viewport(viewport), m_where(std::move(where))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        viewport->installEventFilter(this);
        setGeometry(viewport->geometry());
        raise();
    }

    // Repaints only when the rectangle changed; the 3-pixel margin around the old and new
    // rectangles covers the 2-pixel outline, which is drawn one pixel outside the rectangle.
    void refresh()
    {
        const QRect now = m_where();
        if (now == m_shown)
            return;
        update(m_shown.adjusted(-3, -3, 3, 3));
        update(now.adjusted(-3, -3, 3, 3));
        m_shown = now;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Keeps the overlay on the viewport's geometry; returning false lets the viewport handle
        // the event as usual.
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
            setGeometry(m_viewport->geometry());
        return false;
    }
    void paintEvent(QPaintEvent*) override
    {
        // The rectangle is taken again at paint time and stored, so refresh compares against what
        // was last painted.
        m_shown = m_where();
        if (m_shown.isEmpty())
            return;
        QPainter p(this);
        p.fillRect(m_shown, QColor(255, 200, 0, 90));
        p.setPen(QPen(QColor(220, 0, 0), 2));
        p.drawRect(m_shown.adjusted(-1, -1, 1, 1));
    }

private:
    QWidget* m_viewport;
    std::function<QRect()> m_where;
    QRect m_shown;
};

} // namespace

ReportMatch findInReport(const PreparedReport& report, const QString& text, ReportMatch after)
{
    if (text.isEmpty())
        return {};
    // A page of -1 is clamped to 0, so the search starts on the first page.
    const int firstPage = std::max(0, after.page);
    for (int p = firstPage; p < report.pageCount(); ++p) {
        const auto& page = report.pages[p];
        const QVector<int> order = readingOrder(page);
        qsizetype from = 0;
        // Only on after's own page does the search resume past after.item; later pages are
        // searched from their first item.
        if (p == after.page && after.item >= 0) {
            from = order.indexOf(after.item);
            // Example: if item 7 is third in page 2's order, after = {2, 7} resumes at the fourth;
            // an item not in the order (not text, or empty) skips the rest of that page.
            from = from < 0 ? order.size() : from + 1;
        }
        for (qsizetype i = from; i < order.size(); ++i)
            if (page[order[i]].text.contains(text, Qt::CaseInsensitive))
                return {p, order[i]};
    }
    return {};
}

void setupPrinterForReport(QPrinter& printer, const ReportPage& page)
{
    // Full-page mode with zero margins puts the painter's origin at the paper's corner, which
    // paintReportPage expects.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(pageSizeOf(page), orientationOf(page), QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

void printReport(QPrinter& printer, const PreparedReport& report)
{
    QPainter painter(&printer);
    // Millimetres to printer pixels: at 1200 dpi, 1200 / 25.4 ≈ 47.24 pixels per millimetre.
    // newPage is called only between pages, never before the first.
    const double k = printer.resolution() / 25.4;
    for (int i = 0; i < report.pageCount(); ++i) {
        if (i > 0)
            printer.newPage();
        paintReportPage(painter, report, i, k);
    }
}

bool writeReportPdf(const PreparedReport& report, const QString& path, QString* error)
{
    // Written whole in memory and then into place, so that nothing is left half written.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // At 600 dpi, k = 600 / 25.4 ≈ 23.62 device units per millimetre.
        writer.setResolution(600);
        writer.setPageLayout(QPageLayout(pageSizeOf(report.page), orientationOf(report.page), QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        QPainter painter;
        // When the painter cannot begin, nothing has been written to path.
        if (!painter.begin(&writer)) {
            if (error)
                *error = QStringLiteral("无法写入文件“%1”。").arg(path);
            return false;
        }
        const double k = writer.resolution() / 25.4;
        for (int i = 0; i < report.pageCount(); ++i) {
            if (i > 0)
                writer.newPage();
            paintReportPage(painter, report, i, k);
        }
        // The painter ends and the writer is destroyed at the block's close, before buffer.data()
        // is read below.
        painter.end();
    }
    QString printed;
    // The text of every text item on every page is joined into one string and passed, with the
    // report's fonts, to mendPdfTextMap, whose result is what is written.
    for (const auto& page : report.pages)
        for (const auto& op : page)
            if (op.kind == ReportOp::Text)
                printed += op.text;
    const QByteArray pdf = mendPdfTextMap(buffer.data(), printed, reportQFonts(report));
    QString reason;
    // The reason from writeWholeFile goes into the message.
    if (!writeWholeFile(path, pdf, &reason)) {
        if (error)
            *error = QStringLiteral("无法写入文件“%1”：%2").arg(path, reason);
        return false;
    }
    return true;
}

// Each page is drawn into its own image; with several pages the names are base_N in path's
// directory, numbered from 1, with "jpg" used when path has no suffix. The loop stops at the first
// page that fails, and written then lists only the earlier files.
bool writeReportJpeg(const PreparedReport& report, const QString& path, QStringList* written, QString* error)
{
    const double k = jpegDpi / 25.4;
    const QSize size(int(std::lround(report.page.width * k)), int(std::lround(report.page.height * k)));
    const QFileInfo info(path);
    for (int i = 0; i < report.pageCount(); ++i) {
        const QString name = report.pageCount() == 1
            ? path
            : info.dir().filePath(QStringLiteral("%1_%2.%3").arg(info.completeBaseName()).arg(i + 1).arg(info.suffix().isEmpty() ? QStringLiteral("jpg") : info.suffix()));
        QImage image(size, QImage::Format_RGB32);
        // Dots per metre = k × 1000 = lround(5905.5) = 5906, which records 150 dpi in the file.
        image.setDotsPerMeterX(int(std::lround(k * 1000)));
        image.setDotsPerMeterY(int(std::lround(k * 1000)));
        // The image is filled white before drawing so the paper is white, since its memory is not
        // cleared on creation.
        image.fill(Qt::white);
        {
            // The painter sits in its own block so it is finished with the image before the image
            // is saved.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            paintReportPage(painter, report, i, k);
        }
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        QString reason;
        // Opening the buffer, encoding at quality 90 or writing the file can each fail; only
        // writeWholeFile gives a reason, so the other failures use the short message.
        if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "JPG", 90) || !writeWholeFile(name, jpeg, &reason)) {
            if (error)
                *error = reason.isEmpty() ? QStringLiteral("无法写入文件“%1”。").arg(name)
                                          : QStringLiteral("无法写入文件“%1”：%2").arg(name, reason);
            return false;
        }
        if (written)
            *written << name;
    }
    return true;
}

bool writeReportXls(const PreparedReport& report, const QString& path, QString* error)
{
    // Columns: every distinct left edge of a text, to the millimetre, over all pages.
    QMap<int, int> columns;
    for (const auto& page : report.pages)
        for (const auto& op : page)
            if (op.kind == ReportOp::Text && !op.text.isEmpty())
                columns.insert(int(std::lround(op.rect.x())), 0);
    // QMap keeps its keys sorted, so left edges are numbered from the left: edges at 12, 40 and 95
    // mm become columns 0, 1 and 2 on every sheet.
    int n = 0;
    for (auto it = columns.begin(); it != columns.end(); ++it)
        it.value() = n++;
    // The first sheet comes with the book; each further page adds its own sheet.
    XlsBook book(QStringLiteral("第1页"));
    for (int p = 0; p < report.pageCount(); ++p) {
        if (p > 0)
            book.addSheet(QStringLiteral("第%1页").arg(p + 1));
        // Rows use the same half-millimetre top keys as readingOrder; gaps are not kept, so each
        // distinct top becomes the next sheet row. Two texts with the same row key and column
        // leave only the later one.
        QMap<int, QMap<int, const ReportOp*>> cells; // row key (top, 0.5 mm) -> column -> op
        for (const auto& op : report.pages[p])
            if (op.kind == ReportOp::Text && !op.text.isEmpty())
                cells[int(std::lround(op.rect.y() * 2))].insert(columns.value(int(std::lround(op.rect.x()))), &op);
        int row = 0;
        QMap<int, int> widths; // a number never spills into the next cell: its column fits it
        for (const auto& line : cells) {
            // Rows past XlsBook::maxRows are left off that sheet.
            if (row >= XlsBook::maxRows)
                break;
            for (auto it = line.begin(); it != line.end(); ++it) {
                const ReportOp* op = it.value();
                bool isNumber = false;
                // Commas are removed before parsing, so "1,234.50" reads as 1234.5; an item
                // becomes a number only when it is flagged numeric and the text parses.
                const double v = QString(op->text).remove(QLatin1Char(',')).toDouble(&isNumber);
                if (op->numeric && isNumber) {
                    book.setNumber(row, it.key(), v, numberFormatOf(op->text));
                    // The width is the printed length plus 2: "1,234.50" (8 characters) asks for
                    // 10; only widths above the default 8 are set below.
                    widths[it.key()] = std::max(widths.value(it.key()), int(op->text.size()) + 2);
                } else {
                    book.setText(row, it.key(), op->text);
                }
            }
            ++row;
        }
        for (auto it = widths.cbegin(); it != widths.cend(); ++it)
            if (it.value() > defaultColumnCharacters)
                book.setColumnWidth(it.key(), it.value());
    }
    // book.save reports failure by throwing; the exception's text becomes the reason.
    try {
        book.save(path);
    } catch (const std::exception& e) {
        if (error)
            *error = QStringLiteral("无法写入文件“%1”：%2").arg(path, QString::fromLocal8Bit(e.what()));
        return false;
    }
    return true;
}

ReportPreview::ReportPreview(const PreparedReport& report, bool askPrintDialog,
                             std::function<std::optional<PreparedReport>(const ReportPage&)> rebuild, QWidget* parent)
    : QDialog(parent), m_report(report), m_askPrintDialog(askPrintDialog), m_rebuild(std::move(rebuild)),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setWindowTitle(QStringLiteral("打印预览"));
    setObjectName(QStringLiteral("ReportPreview"));
    resize(1000, 720);
    setupPrinterForReport(*m_printer, m_report.page);

    m_view = new QPrintPreviewWidget(m_printer.get(), this);
    m_view->setObjectName(QStringLiteral("preview"));
    // The first page is shown at once; the whole report is laid out right after.
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        if (m_allPages) {
            printReport(*printer, m_report);
        } else {
            // The first request draws a copy cut to its first page (no pages for an empty report);
            // the zero-delay timer then sets m_allPages and asks again, and that second request
            // draws every page.
            PreparedReport first = m_report;
            first.pages.resize(std::min(1, m_report.pageCount()));
            printReport(*printer, first);
            QTimer::singleShot(0, this, [this] {
                m_allPages = true;
                m_view->updatePreview();
                showPageNumber();
            });
        }
    });

    auto* bar = new QToolBar(this);
    // Makes a toolbar action with an object name, connects it to slot and returns it so callers
    // can add shortcuts or keep it.
    auto add = [&](const char* name, const QString& text, auto slot) {
        QAction* a = bar->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add("zoomIn", QStringLiteral("放大"), [this] { m_view->zoomIn(1.25); });
    add("zoomOut", QStringLiteral("缩小"), [this] { m_view->zoomOut(1.25); });
    add("fitWidth", QStringLiteral("适合宽度"), [this] { m_view->fitToWidth(); });
    add("fitPage", QStringLiteral("整页"), [this] { m_view->fitInView(); });
    bar->addSeparator();
    add("firstPage", QStringLiteral("首页"), [this] { m_view->setCurrentPage(1); showPageNumber(); });
    add("priorPage", QStringLiteral("上页"), [this] { m_view->setCurrentPage(currentPage() - 1); showPageNumber(); });
    m_page = new QSpinBox(bar);
    m_page->setObjectName(QStringLiteral("pageNumber"));
    m_page->setRange(1, std::max(1, m_report.pageCount()));
    bar->addWidget(m_page);
    m_pages = new QLabel(bar);
    bar->addWidget(m_pages);
    // The view is moved only when it is not already on that page; showPageNumber blocks this spin
    // box's signals while syncing it, so this handler is not re-entered.
    connect(m_page, &QSpinBox::valueChanged, this, [this](int page) {
        if (page != currentPage())
            m_view->setCurrentPage(page);
        showPageNumber();
    });
    add("nextPage", QStringLiteral("下页"), [this] { m_view->setCurrentPage(currentPage() + 1); showPageNumber(); });
    add("lastPage", QStringLiteral("末页"), [this] { m_view->setCurrentPage(m_view->pageCount()); showPageNumber(); });
    bar->addSeparator();
    add("find", QStringLiteral("查找"), &ReportPreview::askAndFind)->setShortcut(QKeySequence::Find);
    add("findNext", QStringLiteral("查找下一个"), &ReportPreview::findNext)->setShortcut(QKeySequence::FindNext);
    bar->addSeparator();
    m_pageSetup = add("pageSetup", QStringLiteral("页面设置"), &ReportPreview::pageSetup);
    // Page set-up is offered only when a rebuild callback was given.
    m_pageSetup->setVisible(bool(m_rebuild));
    add("print", QStringLiteral("打印"), &ReportPreview::print);
    add("openReport", QStringLiteral("打开"), &ReportPreview::openReport);
    add("saveReport", QStringLiteral("保存"), &ReportPreview::saveReport);
    // One export button offering every format, as the clerk knows it.
    auto* exportMenu = new QMenu(this);
    auto addExport = [&](const char* name, const QString& text, auto slot) {
        QAction* a = exportMenu->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
    };
    addExport("exportPdf", QStringLiteral("导出PDF"), &ReportPreview::exportPdf);
    addExport("exportJpeg", QStringLiteral("导出JPEG"), &ReportPreview::exportJpeg);
    addExport("exportXls", QStringLiteral("导出Excel"), &ReportPreview::exportXls);
    auto* exportButton = new QToolButton(bar);
    exportButton->setObjectName(QStringLiteral("export"));
    exportButton->setText(QStringLiteral("导出"));
    exportButton->setMenu(exportMenu);
    exportButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(exportButton);
    bar->addSeparator();
    add("closePreview", QStringLiteral("关闭"), &QDialog::reject);
    // Each preview change refreshes the spin box and the page count.
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &ReportPreview::showPageNumber);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(m_view, 1);
    showPageNumber();

    // The mark is attached only when the preview holds a QGraphicsView; otherwise m_refreshMark
    // stays empty, and every caller checks it before use.
    if (auto* graphics = m_view->findChild<QGraphicsView*>()) {
        auto* mark = new MarkOverlay(graphics->viewport(), [this] { return markOnScreen(); });
        m_refreshMark = [mark] { mark->refresh(); };
        // Scrolling either way moves the pages on screen, so the mark is placed again.
        connect(graphics->verticalScrollBar(), &QScrollBar::valueChanged, mark, m_refreshMark);
        connect(graphics->horizontalScrollBar(), &QScrollBar::valueChanged, mark, m_refreshMark);
        connect(m_view, &QPrintPreviewWidget::previewChanged, mark, m_refreshMark);
    }
}

ReportPreview::~ReportPreview() = default;

int ReportPreview::currentPage() const
{
    return m_view->currentPage();
}

void ReportPreview::showPageNumber()
{
    // The blocker keeps setValue from firing the spin box handler while it is synced to the view;
    // the range stays at least 1 even for a report with no pages.
    const QSignalBlocker block(m_page);
    m_page->setRange(1, std::max(1, m_report.pageCount()));
    m_page->setValue(currentPage());
    m_pages->setText(QStringLiteral(" / %1 页 ").arg(m_report.pageCount()));
}

// The shared Save dialog for the exports; an empty path means the clerk cancelled.
QString ReportPreview::askFile(const QString& filter, const QString& suffix)
{
    FileRequest request;
    request.kind = FileRequest::Save;
    request.caption = QStringLiteral("导出");
    request.filters = {filter};
    request.defaultSuffix = suffix;
    request.confirmOverwrite = true;
    return chooseFile(this, request).path;
}

void ReportPreview::exportPdf()
{
    const QString path = askFile(QStringLiteral("PDF 文件 (*.pdf)"), QStringLiteral("pdf"));
    if (path.isEmpty())
        return;
    QString error;
    if (!writeReportPdf(m_report, path, &error))
        showError(this, error);
    else
        showInfo(this, QStringLiteral("已导出到“%1”。").arg(path));
}

void ReportPreview::exportJpeg()
{
    const QString path = askFile(QStringLiteral("JPEG 图片 (*.jpg)"), QStringLiteral("jpg"));
    if (path.isEmpty())
        return;
    QString error;
    QStringList written;
    if (!writeReportJpeg(m_report, path, &written, &error))
        showError(this, error);
    else
        showInfo(this, QStringLiteral("已导出 %1 页图片到“%2”。").arg(written.size()).arg(QFileInfo(path).absolutePath()));
}

void ReportPreview::exportXls()
{
    const QString path = askFile(QStringLiteral("Excel 文件 (*.xls)"), QStringLiteral("xls"));
    if (path.isEmpty())
        return;
    QString error;
    if (!writeReportXls(m_report, path, &error))
        showError(this, error);
    else
        openLocalPath(path);
}

void ReportPreview::print()
{
    // Refused before any dialog when no printer exists; printing uses a new printer on the default
    // printer, apart from m_printer.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        showWarning(this, QStringLiteral("没有可用的打印机。"));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(QPrinterInfo::defaultPrinter().printerName());
    setupPrinterForReport(printer, m_report.page);
    if (m_askPrintDialog) {
        QPrintDialog dialog(&printer, this);
        dialog.setWindowTitle(QStringLiteral("打印"));
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    printReport(printer, m_report);
}

QRect ReportPreview::markOnScreen() const
{
    auto* graphics = m_view->findChild<QGraphicsView*>();
    // Empty when there is no hit, no scene, or the hit's page or item lies outside the report.
    if (!graphics || !graphics->scene() || m_match.page < 0 || m_match.page >= m_report.pageCount()
        || m_match.item >= m_report.pages[m_match.page].size())
        return {};
    // The view holds one item per page, laid out in page order from the top left; each has the
    // paper's corner at its origin and the printer's pixels as its unit.
    QList<QGraphicsItem*> pages;
    for (QGraphicsItem* item : graphics->scene()->items())
        if (!item->parentItem())
            pages.push_back(item);
    // A scene whose count of top-level items is not the page count gives no mark.
    if (pages.size() != m_report.pageCount())
        return {};
    // Sorting by top, then by left, puts the page items in page order, so pages[m_match.page] is
    // the hit's page.
    std::sort(pages.begin(), pages.end(), [](const QGraphicsItem* a, const QGraphicsItem* b) {
        return a->pos().y() != b->pos().y() ? a->pos().y() < b->pos().y() : a->pos().x() < b->pos().x();
    });
    // Page items use the printer's pixels: if the printer reports 1200 dpi, an item at x = 20 mm
    // sits 20 × 47.24 ≈ 944.9 pixels from its page's left edge before being mapped to the scene
    // and then to the viewport.
    const double k = m_printer->resolution() / 25.4;
    const QRectF mm = m_report.pages[m_match.page][m_match.item].rect;
    const QRectF onPage(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k);
    const QRectF inScene = pages[m_match.page]->mapRectToScene(onPage);
    return graphics->mapFromScene(inScene).boundingRect();
}

bool ReportPreview::find(const QString& text)
{
    if (text.isEmpty())
        return false;
    // A new text starts again from the top; the same text continues after the last hit.
    if (text != m_findText)
        m_match = {};
    m_findText = text;
    const ReportMatch found = findInReport(m_report, text, m_match);
    if (found.page < 0) {
        // Whether there was a previous hit tells "no more after the last one" from "nowhere in the
        // report"; clearing m_match makes the next search start from the top.
        const bool any = m_match.page >= 0;
        m_match = {};
        if (m_refreshMark)
            m_refreshMark();
        showInfo(this, any ? QStringLiteral("已查找到报表末尾，没有更多的“%1”。").arg(text)
                           : QStringLiteral("报表中没有找到“%1”。").arg(text));
        return false;
    }
    m_match = found;
    // All pages are laid out before setCurrentPage, because the hit's page may not exist in the
    // first-page-only preview.
    if (!m_allPages) { // the pages are still being laid out: show them all now
        m_allPages = true;
        m_view->updatePreview();
    }
    m_view->setCurrentPage(found.page + 1);
    if (auto* graphics = m_view->findChild<QGraphicsView*>()) {
        const QRect mark = markOnScreen();
        if (!mark.isEmpty())
            graphics->ensureVisible(QRectF(graphics->mapToScene(mark).boundingRect()), 40, 40);
    }
    showPageNumber();
    if (m_refreshMark)
        m_refreshMark();
    return true;
}

void ReportPreview::askAndFind()
{
    if (const std::optional<QString> text = askText(this, QStringLiteral("查找内容："), QStringLiteral("查找")))
        find(*text);
}

void ReportPreview::findNext()
{
    // With no earlier text, the next search asks for one first.
    if (m_findText.isEmpty())
        askAndFind();
    else
        find(m_findText);
}

void ReportPreview::saveReport()
{
    FileRequest request;
    request.kind = FileRequest::Save;
    request.caption = QStringLiteral("保存报表");
    request.filters = {preparedReportFilter()};
    request.defaultSuffix = preparedReportSuffix();
    request.confirmOverwrite = true;
    const QString path = chooseFile(this, request).path;
    if (path.isEmpty())
        return;
    QString error;
    // Only a failure is reported; a successful save shows no message.
    if (!writePreparedReport(m_report, path, &error))
        showError(this, error);
}

void ReportPreview::openReport()
{
    FileRequest request;
    request.kind = FileRequest::Open;
    request.caption = QStringLiteral("打开报表");
    request.filters = {preparedReportFilter()};
    const QString path = chooseFile(this, request).path;
    if (path.isEmpty())
        return;
    QString error;
    auto opened = readPreparedReport(path, &error);
    // A file that cannot be read leaves the current report shown.
    if (!opened) {
        showError(this, error);
        return;
    }
    // A report from a file has no data to be built again from.
    m_rebuild = nullptr;
    m_pageSetup->setVisible(false);
    showReport(std::move(*opened));
}

void ReportPreview::showReport(PreparedReport report)
{
    // Clears the hit, skips the first-page-only stage, and sets the printer to the new paper
    // before the preview is redrawn, then goes back to page 1.
    m_report = std::move(report);
    m_match = {};
    m_allPages = true;
    setupPrinterForReport(*m_printer, m_report.page);
    m_view->updatePreview();
    m_view->setCurrentPage(1);
    showPageNumber();
    if (m_refreshMark)
        m_refreshMark();
}

void ReportPreview::pageSetup()
{
    if (!m_rebuild)
        return;
    QPageSetupDialog dialog(m_printer.get(), this);
    dialog.setWindowTitle(QStringLiteral("页面设置"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog edits m_printer; its full paper in millimetres replaces only the width and
    // height, and the report page's margins are kept.
    const QRectF paper = m_printer->pageLayout().fullRect(QPageLayout::Millimeter);
    ReportPage page = m_report.page;
    page.width = paper.width();
    page.height = paper.height();
    // When rebuild returns nothing, the shown report stays as it was.
    if (auto rebuilt = m_rebuild(page))
        showReport(std::move(*rebuilt));
}

} // namespace plat
