#pragma once
#include "reportpages.h"
#include "reporttemplate.h"

#include <QObject>
#include <QString>

class QWidget;

namespace plat {

// A printed document of a window: the template loaded from a file, the pages built from the
// report datasets, the preview and the designer. A window calls load, (setShowPrintDialog),
// prepare and showPreview in that order, or load and design.
class Report : public QObject {
    Q_OBJECT
public:
    explicit Report(ReportSources sources, QWidget* window = nullptr);

    // Loads a template; a name without extension gets ".rmf". A missing or unusable file loads
    // nothing and returns false; the next prepare then names the file in a message instead of
    // showing pages. The path is kept either way, so the designer saves back to it.
    bool load(const QString& path);
    QString fileName() const { return m_path; }
    QString loadError() const { return m_loadError; }

    // Printing from the preview asks with the print dialog first.
    void setShowPrintDialog(bool ask) { m_askPrintDialog = ask; }

    // Builds the pages from the datasets, opening them. False, after a message, when the
    // template could not be loaded or its data cannot be read.
    bool prepare();
    // The preview of the prepared pages, modal; nothing when prepare failed.
    void showPreview();
    // The designer on the loaded template (an empty one when the file is missing), modal.
    void design();

    const ReportTemplate& reportTemplate() const { return m_template; }
    const PreparedReport& pages() const { return m_pages; }
    const ReportSources& sources() const { return m_sources; }
    bool prepared() const { return m_prepared; }

private:
    ReportSources m_sources;
    QWidget* m_window;
    ReportTemplate m_template;
    PreparedReport m_pages;
    QString m_path;
    QString m_loadError;
    bool m_askPrintDialog = false;
    bool m_prepared = false;
};

// A new template with the usual A4 page and no bands.
ReportTemplate emptyReportTemplate();

} // namespace plat
