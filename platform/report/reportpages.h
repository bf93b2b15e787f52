#pragma once
#include "reportsource.h"
#include "reporttemplate.h"

#include <QHash>
#include <QString>
#include <QVector>

#include <optional>

class QFont;
class QPainter;

namespace plat {

// One thing drawn on a prepared page, in millimetres from the paper's top left corner.
struct ReportOp {
    enum Kind : quint8 { Text, Line, Box };
    Kind kind = Text;
    bool numeric = false; // a field whose printed text is a number (exports keep it a number)
    quint16 font = 0;     // index into PreparedReport::fonts
    int flags = 0;        // Qt alignment and word wrap
    int frame = 0;
    float lineWidth = 0.2f;
    QRectF rect;
    QString text;
};

struct PreparedReport {
    ReportPage page;
    QVector<ReportFont> fonts;
    QVector<QVector<ReportOp>> pages;
    int pageCount() const { return int(pages.size()); }
};

// Builds the pages from a template and the rows of its datasets, which it opens with their
// statements. Nothing is returned (and *error says why) when the template names a dataset or
// field that does not exist or a statement fails.
std::optional<PreparedReport> buildReportPages(const ReportTemplate& report, const ReportSources& sources, QString* error);

// The fonts of a prepared report as Qt fonts, in the order its items name them.
QVector<QFont> reportQFonts(const PreparedReport& report);

// Draws one prepared page onto a painter whose device has dotsPerMm pixels per millimetre,
// with the paper's corner at the painter's origin. Fonts are sized in points for the device.
void paintReportPage(QPainter& painter, const PreparedReport& report, int page, double dotsPerMm);

// The text of a value in a template format ("" keeps the stored text's rules).
QString formatReportValue(const QVariant& value, int fieldKind, const QString& format);

} // namespace plat
