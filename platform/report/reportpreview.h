#pragma once
#include "reportpages.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QSpinBox;

namespace plat {

// Paper size and orientation of a printer set to a report page, with the paper's corner as the
// painter's origin.
void setupPrinterForReport(QPrinter& printer, const ReportPage& page);
// Draws every page of a report onto a printer (or PDF printer) set up for it.
void printReport(QPrinter& printer, const PreparedReport& report);

// Writers of the exports; false with the reason.
bool writeReportPdf(const PreparedReport& report, const QString& path, QString* error);
// One JPEG per page: the name itself for one page, name_1.jpg, name_2.jpg... for more. The
// files written are returned through written.
bool writeReportJpeg(const PreparedReport& report, const QString& path, QStringList* written, QString* error);
// The pages' texts on one sheet, page under page, items placed in rows and columns by their
// position; numbers stay numbers.
bool writeReportXls(const PreparedReport& report, const QString& path, QString* error);

// "打印预览": the prepared pages with zoom, paging, page set-up, print and the exports.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    // rebuild makes the pages again for a page the clerk has set up (nullptr: no page set-up).
    ReportPreview(const PreparedReport& report, bool askPrintDialog,
                  std::function<std::optional<PreparedReport>(const ReportPage&)> rebuild, QWidget* parent = nullptr);
    ~ReportPreview() override;

    int pageCount() const { return m_report.pageCount(); }
    int currentPage() const; // from 1
    bool asksPrintDialog() const { return m_askPrintDialog; }
    QPrintPreviewWidget* view() const { return m_view; }

private:
    void exportPdf();
    void exportJpeg();
    void exportXls();
    void print();
    void pageSetup();
    void showPageNumber();
    QString askFile(const QString& filter, const QString& suffix);

    PreparedReport m_report;
    bool m_askPrintDialog;
    bool m_allPages = false; // false until the first page was shown
    std::function<std::optional<PreparedReport>(const ReportPage&)> m_rebuild;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_view = nullptr;
    QSpinBox* m_page = nullptr;
    QLabel* m_pages = nullptr;
};

} // namespace plat
