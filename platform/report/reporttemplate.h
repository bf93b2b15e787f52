#pragma once
#include <QRectF>
#include <QString>
#include <QVector>

#include <optional>

namespace plat {

// A print template as data: the page, then bands from top to bottom, each with its items.
// Lengths are millimetres. Nothing in a template runs: fields name a column of a report
// dataset, formats are patterns, and the file names no other file.
struct ReportFont {
    QString family = QStringLiteral("Noto Sans CJK SC");
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    bool operator==(const ReportFont&) const = default;
};

// Which sides of an item's rectangle get a line.
enum ReportFrame : int { FrameNone = 0, FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct ReportItem {
    enum Kind { Text, Field, Line, Box };
    Kind kind = Text;
    QRectF rect;           // within its band; a line runs from the top left to the bottom right
    QString text;          // Text: the words printed
    QString dataset;       // Field: a report dataset, or "report" for page, pages, date, line
    QString field;         // Field: its column
    QString format;        // Field: "" (as stored), "0.00", "#,##0.00", "money", "yyyy-MM-dd", ...
    ReportFont font;
    int align = Qt::AlignLeft | Qt::AlignVCenter; // of the text in its rectangle
    int frame = FrameNone; // Text and Field: the sides drawn
    double lineWidth = 0.2;
    bool wrap = false;
    bool operator==(const ReportItem&) const = default;
};

struct ReportBand {
    enum Kind { Title, PageHeader, Master, Detail, MasterFooter, Summary, PageFooter };
    Kind kind = Master;
    double height = 10;
    QString dataset; // Master and Detail: the rows the band is printed for
    bool repeat = false; // Master: printed again at the top of a page its details continue on
    QVector<ReportItem> items;
    bool operator==(const ReportBand&) const = default;
};

struct ReportPage {
    double width = 210;
    double height = 297;
    double marginLeft = 15, marginTop = 12, marginRight = 15, marginBottom = 12;
    bool operator==(const ReportPage&) const = default;
    double usableWidth() const { return width - marginLeft - marginRight; }
    double usableHeight() const { return height - marginTop - marginBottom; }
};

struct ReportTemplate {
    QString title;
    ReportPage page;
    QVector<ReportBand> bands;
    bool operator==(const ReportTemplate&) const = default;

    // The first band of a kind, or nullptr.
    const ReportBand* band(ReportBand::Kind kind) const;
};

// Limits a template must keep; larger files are refused rather than read.
struct ReportLimits {
    static constexpr qint64 fileBytes = 1 << 20;
    static constexpr int bands = 32;
    static constexpr int items = 2000;
    static constexpr int textLength = 2000;
    static constexpr double pageSide = 1200; // mm
    static constexpr double fontSize = 144;  // pt
};

QString bandKindName(ReportBand::Kind kind);    // the Chinese name the designer shows
QString itemKindName(ReportItem::Kind kind);

// Reads a template; on a refusal returns nothing and puts the reason (Chinese, with the line
// where it stands) into *error.
std::optional<ReportTemplate> parseReportTemplate(const QByteArray& bytes, QString* error);
std::optional<ReportTemplate> readReportTemplate(const QString& path, QString* error);
QByteArray reportTemplateBytes(const ReportTemplate& report);
// Writes the whole file or leaves the old one; false with the reason on failure.
bool writeReportTemplate(const ReportTemplate& report, const QString& path, QString* error);

} // namespace plat
