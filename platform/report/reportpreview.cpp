#include "reportpreview.h"

#include "messages.h"
#include "shell.h"
#include "xlsbook.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMap>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace plat {
namespace {

QPageSize pageSizeOf(const ReportPage& page)
{
    return QPageSize(QSizeF(std::min(page.width, page.height), std::max(page.width, page.height)), QPageSize::Millimeter,
                     QString(), QPageSize::FuzzyOrientationMatch);
}

QPageLayout::Orientation orientationOf(const ReportPage& page)
{
    return page.width > page.height ? QPageLayout::Landscape : QPageLayout::Portrait;
}

constexpr int jpegDpi = 150;

} // namespace

void setupPrinterForReport(QPrinter& printer, const ReportPage& page)
{
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(pageSizeOf(page), orientationOf(page), QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

void printReport(QPrinter& printer, const PreparedReport& report)
{
    QPainter painter(&printer);
    const double k = printer.resolution() / 25.4;
    for (int i = 0; i < report.pageCount(); ++i) {
        if (i > 0)
            printer.newPage();
        paintReportPage(painter, report, i, k);
    }
}

bool writeReportPdf(const PreparedReport& report, const QString& path, QString* error)
{
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(pageSizeOf(report.page), orientationOf(report.page), QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter;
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
    if (!painter.end()) {
        if (error)
            *error = QStringLiteral("无法写入文件“%1”。").arg(path);
        return false;
    }
    return true;
}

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
        image.setDotsPerMeterX(int(std::lround(k * 1000)));
        image.setDotsPerMeterY(int(std::lround(k * 1000)));
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            paintReportPage(painter, report, i, k);
        }
        if (!image.save(name, "JPG", 90)) {
            if (error)
                *error = QStringLiteral("无法写入文件“%1”。").arg(name);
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
    int n = 0;
    for (auto it = columns.begin(); it != columns.end(); ++it)
        it.value() = n++;
    XlsBook book(QStringLiteral("报表"));
    int rowBase = 0;
    for (const auto& page : report.pages) {
        QMap<int, QMap<int, const ReportOp*>> cells; // row key (top, 0.5 mm) -> column -> op
        for (const auto& op : page)
            if (op.kind == ReportOp::Text && !op.text.isEmpty())
                cells[int(std::lround(op.rect.y() * 2))].insert(columns.value(int(std::lround(op.rect.x()))), &op);
        int row = rowBase;
        for (const auto& line : cells) {
            if (row >= XlsBook::maxRows)
                break;
            for (auto it = line.begin(); it != line.end(); ++it) {
                const ReportOp* op = it.value();
                bool isNumber = false;
                const double v = QString(op->text).remove(QLatin1Char(',')).toDouble(&isNumber);
                if (op->numeric && isNumber)
                    book.setNumber(row, it.key(), v);
                else
                    book.setText(row, it.key(), op->text);
            }
            ++row;
        }
        rowBase = row + 1;
    }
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
    connect(m_page, &QSpinBox::valueChanged, this, [this](int page) {
        if (page != currentPage())
            m_view->setCurrentPage(page);
        showPageNumber();
    });
    add("nextPage", QStringLiteral("下页"), [this] { m_view->setCurrentPage(currentPage() + 1); showPageNumber(); });
    add("lastPage", QStringLiteral("末页"), [this] { m_view->setCurrentPage(m_view->pageCount()); showPageNumber(); });
    bar->addSeparator();
    if (m_rebuild)
        add("pageSetup", QStringLiteral("页面设置"), &ReportPreview::pageSetup);
    add("print", QStringLiteral("打印"), &ReportPreview::print);
    add("exportPdf", QStringLiteral("导出PDF"), &ReportPreview::exportPdf);
    add("exportJpeg", QStringLiteral("导出JPEG"), &ReportPreview::exportJpeg);
    add("exportXls", QStringLiteral("导出Excel"), &ReportPreview::exportXls);
    bar->addSeparator();
    add("closePreview", QStringLiteral("关闭"), &QDialog::reject);
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &ReportPreview::showPageNumber);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(m_view, 1);
    showPageNumber();
}

ReportPreview::~ReportPreview() = default;

int ReportPreview::currentPage() const
{
    return m_view->currentPage();
}

void ReportPreview::showPageNumber()
{
    const QSignalBlocker block(m_page);
    m_page->setRange(1, std::max(1, m_report.pageCount()));
    m_page->setValue(currentPage());
    m_pages->setText(QStringLiteral(" / %1 页 ").arg(m_report.pageCount()));
}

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

void ReportPreview::pageSetup()
{
    QPageSetupDialog dialog(m_printer.get(), this);
    dialog.setWindowTitle(QStringLiteral("页面设置"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QRectF paper = m_printer->pageLayout().fullRect(QPageLayout::Millimeter);
    ReportPage page = m_report.page;
    page.width = paper.width();
    page.height = paper.height();
    if (auto rebuilt = m_rebuild(page)) {
        m_report = std::move(*rebuilt);
        setupPrinterForReport(*m_printer, m_report.page);
        m_view->updatePreview();
    }
}

} // namespace plat
