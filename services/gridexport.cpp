/*
 * Exports the rows a list grid shows to a file, in one of five formats the clerk picks in a save
 * dialog. ExportGridToFile asks for the path, adds the format's extension and confirms any
 * overwrite. It then reads every row, caps Excel at 65535 rows and hands a Table to write. The
 * Table fixes the shown columns, each resolved against the dataset once with its text and number
 * flags, and yields cell texts in screen order. The text, CSV, HTML and RTF writers each build one
 * string that is encoded and written whole; the Excel writer reads stored cells in blocks of rows
 * and writes numbers and dates as values.
 */
#include "gridexport.h"

#include "dataset.h"
#include "exportfile.h"
#include "exportsupport.h"
#include "gbk.h"
#include "guard.h"
#include "listgrid.h"
#include "messages.h"
#include "xlsbook.h"

#include <cmath>

#include <QFileInfo>

#include <charconv>
#include <optional>
#include <stdexcept>

namespace {

struct FormatEntry {
    GridFileFormat format;
    const char* filter;
    const char* extension;
};

// The order here is the dialog's filter order: answer.filterIndex picks an entry by position, so
// moving an entry changes which format an index means.
const FormatEntry formats[] = {
    {GridFileFormat::Excel, "Excel 文档 (*.xls)", "xls"},
    {GridFileFormat::Text, "Text files (*.txt)", "txt"},
    {GridFileFormat::Csv, "Comma separated values (*.csv)", "csv"},
    {GridFileFormat::Html, "HTML file (*.htm)", "htm"},
    {GridFileFormat::Rtf, "Word 文档 (*.rtf)", "rtf"},
};

// The grid as the clerk sees it: shown columns, titles, and each cell's text in screen order.
struct Table {
    const plat::ListGrid* grid;
    // How many screen rows forEachRow walks, starting at 0. It is fewer than the grid shows when
    // the Excel limit cut the list.
    int rows;
    QList<plat::GridColumn> columns;
    QVector<plat::ShownColumn> shown; // each column resolved against the dataset once
    QVector<bool> textColumn;         // the field holds text (not a number or date)
    // Integer, LargeInt and Float fields: right-aligned in HTML and written as numbers in Excel.
    QVector<bool> numberColumn;

    QStringList titles() const
    {
        QStringList out;
        for (const plat::GridColumn& c : columns)
            out << c.caption;
        return out;
    }
    // Walks the rows in screen order, handing each row's dataset row to f.
    template <typename F>
    void forEachRow(F f) const
    {
        for (int r = 0; r < rows; ++r)
            f(r, grid->datasetRow(r));
    }
    QString cell(int datasetRow, int column) const
    {
        // The returned view may point into scratch, so scratch has to outlive it until toString
        // makes the copy.
        QString scratch;
        return cell(datasetRow, column, scratch).toString();
    }
    // The same without a new string per cell: a view of the stored text or of scratch.
    QStringView cell(int datasetRow, int column, QString& scratch) const
    {
        return grid->cellText(datasetRow, shown.at(column), scratch);
    }
};

Table tableOf(const plat::ListGrid* grid, int rows)
{
    // A column whose field is below zero counts as text: CSV guards it against formulas, and Excel
    // writes it as text.
    Table t{grid, rows, exportsupport::shownColumns(grid), {}, {}, {}};
    for (const plat::GridColumn& c : std::as_const(t.columns)) {
        const plat::ShownColumn shown = grid->shownColumn(c);
        const plat::FieldKind kind = shown.field < 0 ? plat::FieldKind::Text : shown.kind;
        t.shown << shown;
        t.textColumn << (kind == plat::FieldKind::Text);
        t.numberColumn << (kind == plat::FieldKind::Integer || kind == plat::FieldKind::LargeInt
                           || kind == plat::FieldKind::Float);
    }
    return t;
}

// ---- tab-separated text ----

QString textCell(QString s)
{
    // A tab or line break inside a cell would start a new column or row.
    for (QChar& c : s) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return s;
}

QString asText(const Table& t)
{
    QString out;
    const QStringList titles = t.titles();
    for (int i = 0; i < titles.size(); ++i)
        out += (i ? QLatin1String("\t") : QLatin1String("")) + textCell(titles.at(i));
    out += QLatin1String("\r\n");
    t.forEachRow([&](int, int row) {
        for (int i = 0; i < t.columns.size(); ++i) {
            if (i)
                out += QLatin1Char('\t');
            out += textCell(t.cell(row, i));
        }
        out += QLatin1String("\r\n");
    });
    return out;
}

// ---- CSV ----

QString csvCell(QString s, bool textColumn)
{
    // A spreadsheet would run a text cell that starts like a formula; the apostrophe keeps it
    // text. Numbers keep their minus sign.
    if (textColumn && !s.isEmpty()
        && (s.front() == QLatin1Char('=') || s.front() == QLatin1Char('+') || s.front() == QLatin1Char('-')
            || s.front() == QLatin1Char('@')))
        s.prepend(QLatin1Char('\''));
    // Standard CSV quoting: quotes are doubled and the cell is wrapped, so a,"b is written as
    // "a,""b".
    if (s.contains(QLatin1Char(',')) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n'))
        || s.contains(QLatin1Char('\r'))) {
        s.replace(QLatin1Char('"'), QLatin1String("\"\""));
        s = QLatin1Char('"') + s + QLatin1Char('"');
    }
    return s;
}

QString asCsv(const Table& t)
{
    QString out;
    const QStringList titles = t.titles();
    for (int i = 0; i < titles.size(); ++i)
        out += (i ? QLatin1String(",") : QLatin1String("")) + csvCell(titles.at(i), true);
    out += QLatin1String("\r\n");
    t.forEachRow([&](int, int row) {
        for (int i = 0; i < t.columns.size(); ++i) {
            if (i)
                out += QLatin1Char(',');
            out += csvCell(t.cell(row, i), t.textColumn.at(i));
        }
        out += QLatin1String("\r\n");
    });
    return out;
}

// ---- HTML ----

QString htmlCell(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        switch (c.unicode()) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'"': out += QLatin1String("&quot;"); break;
        case u'\'': out += QLatin1String("&#39;"); break;
        case u'\n': out += QLatin1String("<br>"); break;
        // Carriage returns are dropped, so a CRLF line break yields a single <br>.
        case u'\r': break;
        default: out += c;
        }
    }
    return out;
}

// A character the page's code page cannot hold, as a reference: Latin-1 letters by their
// names, which every reader takes as meant (some read a number below 256 as a byte of the
// page's code page), the others by number.
QByteArray htmlReference(char32_t c)
{
    static const char* const latin1[] = {
        "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
        "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
        "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
        "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
        "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
        "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
        "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
        "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
        "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
    };
    // The table must have one name for each code point from 0xA0 to 0xFF, which is 96 names.
    static_assert(std::size(latin1) == 0x100 - 0xA0);
    // For example, U+00E9 becomes &eacute; (index 0x49), while U+4E00 becomes &#19968;.
    if (c >= 0xA0 && c <= 0xFF)
        return '&' + QByteArray(latin1[c - 0xA0]) + ';';
    return "&#" + QByteArray::number(quint32(c)) + ';';
}

QString asHtml(const Table& t)
{
    // The declared charset matches the GBK encoding that write uses for this format.
    QString out = QStringLiteral("<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">\r\n"
                                 "</head>\r\n<body>\r\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\r\n<tr>");
    for (const QString& title : t.titles())
        out += QLatin1String("<th>") + htmlCell(title) + QLatin1String("</th>");
    out += QLatin1String("</tr>\r\n");
    t.forEachRow([&](int, int row) {
        out += QLatin1String("<tr>");
        for (int i = 0; i < t.columns.size(); ++i) {
            // Number columns are right-aligned so their digits line up.
            out += t.numberColumn.at(i) ? QLatin1String("<td align=\"right\">") : QLatin1String("<td>");
            out += htmlCell(t.cell(row, i)) + QLatin1String("</td>");
        }
        out += QLatin1String("</tr>\r\n");
    });
    out += QLatin1String("</table>\r\n</body>\r\n</html>\r\n");
    return out;
}

// ---- RTF ----

QString rtfCell(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += QLatin1Char('\\');
            out += c;
        } else if (u == u'\n') {
            out += QLatin1String("\\line ");
        } else if (u == u'\t') {
            out += QLatin1String("\\tab ");
        } else if (u < 0x20) {
            // other control characters have no place in a cell
        } else if (u < 0x80) {
            out += c;
        } else {
            out += QStringLiteral("\\u%1?").arg(qint16(u));
        }
    }
    return out;
}

QString asRtf(const Table& t)
{
    QString rowStart = QStringLiteral("\\trowd\\trgaph60");
    int right = 0;
    for (const plat::GridColumn& c : t.columns) {
        // Each \cellx is the column's right edge measured from the row start, so the widths add
        // up. Columns of 80 and 10 pixels give 1200 and then 1500 twips, because a width under 20
        // counts as 20.
        right += std::max(c.width, 20) * 15; // pixels to twips
        rowStart += QStringLiteral("\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx%1").arg(right);
    }
    rowStart += QLatin1String("\r\n");
    // Code page 936 and charset 134 match the GBK encoding used for this format.
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\r\n\\f0\\fs18\r\n");
    auto row = [&](const QStringList& cells, bool bold) {
        out += rowStart;
        for (const QString& cell : cells) {
            out += QLatin1String("\\pard\\intbl");
            out += bold ? QLatin1String("\\b ") : QLatin1String(" ");
            out += rtfCell(cell);
            out += bold ? QLatin1String("\\b0\\cell ") : QLatin1String("\\cell ");
        }
        out += QLatin1String("\\row\r\n");
    };
    row(t.titles(), true);
    t.forEachRow([&](int, int r) {
        QStringList cells;
        for (int i = 0; i < t.columns.size(); ++i)
            cells << t.cell(r, i);
        row(cells, false);
    });
    out += QLatin1String("\\pard\r\n}\r\n");
    return out;
}

// ---- Excel 97-2003 ----

void writeWorkbook(const Table& t, const QString& path)
{
    plat::XlsBook book;
    // Room is reserved for every cell, the title row included, and for the dataset's shared texts.
    book.reserve((t.rows + 1) * int(t.columns.size()), t.grid->dataset()->sharedTextCount());
    const QStringList titles = t.titles();
    for (int c = 0; c < titles.size(); ++c)
        book.setText(0, c, titles.at(c));
    QString scratch;
    const plat::Dataset* d = t.grid->dataset();
    // Numbers and dates go in as values, rounded to the decimals the grid shows: Excel can add
    // them up and sort them, and no text is written and read back.
    QVector<double> scale;
    QVector<int> fields;
    for (const plat::ShownColumn& shown : t.shown) {
        // A scale of 0 means the grid sets no decimals, and the value is left unrounded. Two
        // decimals give a scale of 100, so 3.14159 is stored as 3.14.
        scale << (shown.decimals >= 0 ? std::pow(10.0, shown.decimals) : 0.0);
        fields << shown.field;
    }
    std::vector<int> rows(size_t(t.rows));
    // Dataset rows in screen order, so Excel row r+1 matches screen row r; row 0 holds the titles.
    t.forEachRow([&](int r, int row) { rows[size_t(r)] = row; });
    using Kind = plat::Dataset::StoredCell::Kind;
    exportsupport::forEachStoredRow(*d, fields, rows, [&](int r, int row, const auto& cell) {
        for (int c = 0; c < t.columns.size(); ++c) {
            const plat::ShownColumn& shown = t.shown.at(c);
            const plat::Dataset::StoredCell& stored = cell(c);
            if (t.numberColumn.at(c)) {
                // A stored number is used directly; otherwise numberAt converts the cell. A cell
                // that still gives no number falls through to the text write below.
                bool ok = stored.kind == Kind::Number || stored.kind == Kind::Integer;
                double x = ok ? stored.number() : d->numberAt(row, shown.field, &ok);
                if (ok) {
                    if (scale.at(c) > 0)
                        x = std::round(x * scale.at(c)) / scale.at(c);
                    book.setNumber(r + 1, c, x);
                    continue;
                }
            } else if (shown.kind == plat::FieldKind::DateTime && shown.field >= 0) {
                // A stored date and time goes in directly; otherwise wallClockAt converts the
                // cell, and a failed conversion falls through to text.
                if (stored.kind == Kind::WallClock) {
                    book.setDateTime(r + 1, c, stored.date(), stored.time());
                    continue;
                }
                QDate date;
                QTime time;
                if (d->wallClockAt(row, shown.field, &date, &time)) {
                    book.setDateTime(r + 1, c, date, time);
                    continue;
                }
            }
            // A text column shows its stored texts as they are: each is looked up once.
            const int key = shown.kind == plat::FieldKind::Text && stored.kind == Kind::Text ? int(stored.bits) : -1;
            // Cells that failed to convert, and fields that are not text, reach here with key -1,
            // so they carry no stored-text key.
            book.setKeyedText(r + 1, c, key, [&] { return t.cell(row, c, scratch); });
        }
    });
    book.save(path);
}

void writeText(const QByteArray& bytes, const QString& path)
{
    plat::ExportFile file(path);
    // A failure to open, a short write or a failed commit all throw, carrying the path and the
    // file's error text.
    if (!file.open() || file.device()->write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("无法保存文件“%1”：%2").arg(path, file.errorString()).toStdString());
}

void write(const Table& t, GridFileFormat format, const QString& path)
{
    switch (format) {
    case GridFileFormat::Excel: writeWorkbook(t, path); return;
    // Every character goes into the file: the text formats as GB18030 (code page 936 where it
    // holds the text), the page as GBK with references, the RTF with its \u escapes.
    case GridFileFormat::Text: writeText(plat::toGb18030(asText(t)), path); return;
    case GridFileFormat::Csv: writeText(plat::toGb18030(asCsv(t)), path); return;
    case GridFileFormat::Html: writeText(plat::toGbk(asHtml(t), htmlReference), path); return;
    case GridFileFormat::Rtf: writeText(plat::toGbk(asRtf(t)), path); return;
    }
}

} // namespace

void ExportGridToFile(QWidget* window, plat::ListGrid* grid)
{
    plat::guarded(window, [&] {
        const plat::Dataset* dataset = grid ? grid->dataset() : nullptr;
        // A missing grid, a closed dataset or an empty grid ends with a notice before any dialog
        // is shown.
        if (!dataset || !dataset->active() || grid->rowCountShown() == 0) {
            plat::showInfo(window, QStringLiteral("没有可导出的数据"));
            return;
        }
        plat::FileRequest request;
        for (const FormatEntry& f : formats)
            request.filters << QString::fromUtf8(f.filter);
        const plat::FileAnswer answer = plat::chooseFile(window, request);
        QString path = answer.path.trimmed();
        if (!path.isEmpty()) {
            // The filter index is clamped into the table, so an index of -1 picks Excel and an
            // index past the end picks RTF.
            const FormatEntry& entry = formats[std::clamp(answer.filterIndex, 0, int(std::size(formats)) - 1)];
            const QString extension = QString::fromLatin1(entry.extension);
            // Only the last three characters are compared, ignoring case. report.XLS keeps its
            // name, while data.txt saved as CSV becomes data.txt.csv.
            if (path.right(3).toUpper() != extension.toUpper())
                path += QLatin1Char('.') + extension;
            if (QFileInfo::exists(path) && !plat::askOkCancel(window, QStringLiteral("文件名已存在，是否覆盖   ")))
                return;
            // Every row is read before the Excel check, so the limit is tested against the full
            // count.
            int rows = exportsupport::readEveryRow(grid);
            if (entry.format == GridFileFormat::Excel) {
                rows = exportsupport::rowsThatFit(window, rows, 65535);
                if (rows < 0)
                    return;
            }
            {
                // The block ends the busy cursor before the success notice appears.
                exportsupport::BusyCursor busy;
                write(tableOf(grid, rows), entry.format, path);
            }
            plat::showInfo(window, QStringLiteral("导出成功  "));
        } else {
            path.clear();
        }
        // This also runs after a cancelled dialog, opening the home folder; refusing to overwrite
        // or to cut the rows returns before it.
        exportsupport::openFolderOf(path);
    });
}
