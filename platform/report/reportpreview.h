#pragma once
#include "reportpages.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QAction;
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
// The pages' texts, one sheet per page ("第1页", "第2页"...), items placed in rows and columns by
// their position; numbers stay numbers.
bool writeReportXls(const PreparedReport& report, const QString& path, QString* error);

// A text item of a prepared report: its page (from 0) and its place in the page's items.
struct ReportMatch {
    int page = -1;
    int item = -1;
    bool operator==(const ReportMatch&) const = default;
};

// The next text item holding the text (case ignored) after the given one, in reading order
// (top to bottom, then left to right, page after page); page -1 starts at the first page.
// Nothing (page -1) when no later item holds it.
ReportMatch findInReport(const PreparedReport& report, const QString& text, ReportMatch after);

// "打印预览": the prepared pages with zoom, paging, find, page set-up, print, the exports, and
// saving the prepared report to a file or opening one again.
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
    const PreparedReport& report() const { return m_report; }

    // Finds the text after the last match (from the top when the text is another one), shows
    // its page and marks it; false, after a message, when no later item holds it (the next
    // search then starts from the top again).
    bool find(const QString& text);
    ReportMatch match() const { return m_match; }
    // The marked item's rectangle on the screen, in the view's viewport; empty when none.
    QRect markOnScreen() const;

private:
    void exportPdf();
    void exportJpeg();
    void exportXls();
    void askAndFind();
    void findNext();
    void saveReport();
    void openReport();
    void print();
    void pageSetup();
    void showPageNumber();
    QString askFile(const QString& filter, const QString& suffix);
    void showReport(PreparedReport report);

    PreparedReport m_report;
    bool m_askPrintDialog;
    bool m_allPages = false; // false until the first page was shown
    std::function<std::optional<PreparedReport>(const ReportPage&)> m_rebuild;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_view = nullptr;
    QSpinBox* m_page = nullptr;
    QLabel* m_pages = nullptr;
    QAction* m_pageSetup = nullptr;
    std::function<void()> m_refreshMark; // draws the find mark again where the view shows it
    QString m_findText;
    ReportMatch m_match;
};

} // namespace plat
