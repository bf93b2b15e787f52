/*
 * Implements Report on top of template reading, page building, the preview and the designer. load
 * sets the path and either the template or m_loadError. prepare refuses while that error stands,
 * and on success stores the pages and sets m_prepared, which showPreview requires. design replaces
 * the template and clears the error only when the designer saved.
 */
#include "report.h"

#include "messages.h"
#include "reportdesigner.h"
#include "reportpreview.h"

#include <QFileInfo>

namespace plat {

ReportTemplate emptyReportTemplate()
{
    return ReportTemplate{};
}

Report::Report(ReportSources sources, QWidget* window) : QObject(window), m_sources(std::move(sources)), m_window(window)
{
}

bool Report::load(const QString& path)
{
    // "invoice" becomes "invoice.rmf"; "invoice.txt" stays as given.
    m_path = QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".rmf") : path;
    // Pages prepared from the previous template must not be previewed after a new load.
    m_prepared = false;
    QString error;
    auto loaded = readReportTemplate(m_path, &error);
    if (!loaded) {
        m_loadError = error;
        return false;
    }
    m_loadError.clear();
    m_template = std::move(*loaded);
    return true;
}

bool Report::prepare()
{
    m_prepared = false;
    if (!m_loadError.isEmpty()) {
        showError(m_window, m_loadError);
        return false;
    }
    QString error;
    auto pages = buildReportPages(m_template, m_sources, &error);
    if (!pages) {
        showError(m_window, QStringLiteral("报表“%1”无法生成。\n%2").arg(QFileInfo(m_path).fileName(), error));
        return false;
    }
    m_pages = std::move(*pages);
    m_prepared = true;
    return true;
}

void Report::showPreview()
{
    if (!m_prepared)
        return;
    // The preview rebuilds at its page size on this copy, so m_template keeps its own size.
    ReportTemplate layout = m_template;
    ReportPreview preview(
        m_pages, m_askPrintDialog,
        [this, layout](const ReportPage& page) mutable -> std::optional<PreparedReport> {
            layout.page.width = page.width;
            layout.page.height = page.height;
            QString error;
            auto pages = buildReportPages(layout, m_sources, &error);
            if (!pages)
                showError(m_window, error);
            return pages;
        },
        m_window);
    preview.exec();
}

void Report::design()
{
    // A missing file starts blank silently; only an unreadable existing file is reported.
    if (!m_loadError.isEmpty() && QFileInfo::exists(m_path))
        showError(m_window, m_loadError + QStringLiteral("\n设计器将从空白模板开始。"));
    if (!m_loadError.isEmpty())
        m_template = emptyReportTemplate();
    ReportDesigner designer(m_template, m_path, m_sources, m_window);
    designer.exec();
    // Closing without saving keeps the old template and its load error.
    if (designer.savedOnce()) {
        m_template = designer.reportTemplate();
        m_loadError.clear();
    }
}

} // namespace plat
