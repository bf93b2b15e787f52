#include "biffsheet.h"

#include "fieldtext.h"
#include "gbk.h"
#include "xlsdecrypt.h"

#include <QByteArrayView>
#include <QDate>
#include <QHash>
#include <QTime>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <optional>

namespace plat::biff {

namespace {

enum : quint16 {
    idBof2 = 0x0009, idBof3 = 0x0209, idBof4 = 0x0409, idBof = 0x0809, idEof = 0x000A,
    idFilePass = 0x002F, idCodePage = 0x0042, idDateMode = 0x0022,
    idFormat2 = 0x001E, idFormat = 0x041E, idXf3 = 0x0243, idXf4 = 0x0443, idXf = 0x00E0,
    idBoundSheet = 0x0085, idSst = 0x00FC, idContinue = 0x003C,
    idLabelSst = 0x00FD, idLabel = 0x0204, idRString = 0x00D6, idNumber = 0x0203, idRk = 0x027E,
    idMulRk = 0x00BD, idBoolErr = 0x0205, idFormula = 0x0006, idFormula3 = 0x0206, idFormula4 = 0x0406,
    idString = 0x0207,
    // Excel 2.1 cells
    idInteger2 = 0x0002, idNumber2 = 0x0003, idLabel2 = 0x0004, idBoolErr2 = 0x0005, idString2 = 0x0007,
};

struct Record {
    quint16 id = 0;
    QByteArrayView body;

    qsizetype size() const { return body.size(); }
    quint8 u8(qsizetype at) const { return at >= 0 && at < body.size() ? quint8(body[at]) : 0; }
    quint16 u16(qsizetype at) const
    {
        return at >= 0 && at + 2 <= body.size() ? qFromLittleEndian<quint16>(body.data() + at) : 0;
    }
    quint32 u32(qsizetype at) const
    {
        return at >= 0 && at + 4 <= body.size() ? qFromLittleEndian<quint32>(body.data() + at) : 0;
    }
    double f64(qsizetype at) const
    {
        return at >= 0 && at + 8 <= body.size() ? qFromLittleEndian<double>(body.data() + at) : 0;
    }
};

// The records of a workbook stream from a position on.
class RecordReader {
public:
    RecordReader(const QByteArray& stream, qsizetype at) : m_stream(stream), m_at(at) {}

    // False at the end of the stream, and when a record claims more bytes than are left (torn).
    bool next(Record& record)
    {
        if (m_at < 0 || m_at + 4 > m_stream.size())
            return false;
        const quint16 id = qFromLittleEndian<quint16>(m_stream.constData() + m_at);
        const quint16 size = qFromLittleEndian<quint16>(m_stream.constData() + m_at + 2);
        if (m_at + 4 + size > m_stream.size()) {
            m_torn = true;
            return false;
        }
        record.id = id;
        record.body = QByteArrayView(m_stream.constData() + m_at + 4, size);
        m_at += 4 + size;
        return true;
    }
    // The id of the next record, 0 when there is none.
    quint16 peekId() const
    {
        return m_at >= 0 && m_at + 4 <= m_stream.size() ? qFromLittleEndian<quint16>(m_stream.constData() + m_at) : 0;
    }
    bool torn() const { return m_torn; }

private:
    const QByteArray& m_stream;
    qsizetype m_at;
    bool m_torn = false;
};

// The body of a record and of the CONTINUE records after it, read as one run of bytes. Only
// a string's characters mind where a record ends: the next record starts them again with an
// option byte that says whether they take one byte or two.
class Segments {
public:
    explicit Segments(std::vector<QByteArrayView> parts, qsizetype at = 0) : m_parts(std::move(parts)), m_at(at)
    {
        if (m_parts.empty())
            m_parts.emplace_back();
    }

    bool u8(quint8& value)
    {
        if (!ensure())
            return false;
        value = quint8(m_parts[m_part][m_at++]);
        return true;
    }
    bool u16(quint16& value)
    {
        quint8 lo = 0, hi = 0;
        if (!u8(lo) || !u8(hi))
            return false;
        value = quint16(lo | (hi << 8));
        return true;
    }
    bool u32(quint32& value)
    {
        quint16 lo = 0, hi = 0;
        if (!u16(lo) || !u16(hi))
            return false;
        value = quint32(lo) | (quint32(hi) << 16);
        return true;
    }
    bool skip(quint64 bytes)
    {
        while (bytes > 0) {
            if (!ensure())
                return false;
            const quint64 take = std::min<quint64>(bytes, quint64(m_parts[m_part].size() - m_at));
            m_at += qsizetype(take);
            bytes -= take;
        }
        return true;
    }
    bool chars(quint32 count, bool wide, QString& out)
    {
        out.clear();
        while (quint32(out.size()) < count) {
            if (m_at >= m_parts[m_part].size()) {
                if (m_part + 1 >= m_parts.size())
                    return false;
                ++m_part;
                m_at = 0;
                quint8 options = 0;
                if (!u8(options))
                    return false;
                wide = options & 0x01;
                continue;
            }
            const QByteArrayView part = m_parts[m_part];
            const qsizetype unit = wide ? 2 : 1;
            const qsizetype take = std::min<qsizetype>(count - quint32(out.size()), (part.size() - m_at) / unit);
            if (take == 0)
                return false; // half of a two-byte character
            const char* p = part.data() + m_at;
            if (wide) {
                const qsizetype start = out.size();
                out.resize(start + take);
                char16_t* dst = reinterpret_cast<char16_t*>(out.data()) + start;
                for (qsizetype i = 0; i < take; ++i)
                    dst[i] = qFromLittleEndian<quint16>(p + 2 * i);
            } else {
                out.append(QLatin1StringView(p, take));
            }
            m_at += take * unit;
        }
        return true;
    }

private:
    bool ensure()
    {
        while (m_at >= m_parts[m_part].size()) {
            if (m_part + 1 >= m_parts.size())
                return false;
            ++m_part;
            m_at = 0;
        }
        return true;
    }

    std::vector<QByteArrayView> m_parts;
    size_t m_part = 0;
    qsizetype m_at;
};

// An Excel 97-2003 text: its length (one byte or two), option byte, the counts of its
// formatting runs and phonetic data when the options say so, its characters, then those runs
// and data, which are passed over.
bool unicodeText(Segments& in, bool byteLength, QString& out)
{
    quint16 length = 0;
    quint8 options = 0;
    if (byteLength) {
        quint8 l = 0;
        if (!in.u8(l))
            return false;
        length = l;
    } else if (!in.u16(length)) {
        return false;
    }
    quint16 runs = 0;
    quint32 phonetic = 0;
    if (!in.u8(options) || ((options & 0x08) && !in.u16(runs)) || ((options & 0x04) && !in.u32(phonetic)))
        return false;
    if (!in.chars(length, options & 0x01, out))
        return false;
    return in.skip(quint64(runs) * 4) && in.skip(phonetic);
}

enum class DateKind { None, Date, Time, DateTime };

// Whether a number format shows a date, a time of day or both: letters y, d (and m without
// h or s) for a date, h or s for a time, outside quoted text, escapes and [colours].
DateKind formatKind(const QString& format)
{
    if (format.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return DateKind::None;
    bool date = false, time = false, month = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const char16_t c = format.at(i).toLower().unicode();
        if (c == u';') {
            break; // the first section is the one for positive numbers
        } else if (c == u'"') {
            while (++i < format.size() && format.at(i) != u'"') {
            }
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const qsizetype end = format.indexOf(u']', i);
            const QString inside = format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1).toLower();
            if (inside == u"h" || inside == u"hh" || inside == u"m" || inside == u"mm" || inside == u"s" || inside == u"ss")
                time = true; // elapsed time
            if (end < 0)
                break;
            i = end;
        } else if (c == u'y' || c == u'd') {
            date = true;
        } else if (c == u'h' || c == u's') {
            time = true;
        } else if (c == u'm') {
            month = true;
        }
    }
    date = date || (month && !time);
    return date && time ? DateKind::DateTime : date ? DateKind::Date : time ? DateKind::Time : DateKind::None;
}

// The number formats that Excel 97-2003 knows without a FORMAT record, including those of a
// Chinese Excel.
DateKind builtInKind(int format)
{
    if ((format >= 14 && format <= 17) || (format >= 27 && format <= 31) || format == 36
        || (format >= 50 && format <= 54) || format == 57 || format == 58)
        return DateKind::Date;
    if ((format >= 18 && format <= 21) || (format >= 32 && format <= 35) || (format >= 45 && format <= 47)
        || format == 55 || format == 56)
        return DateKind::Time;
    if (format == 22)
        return DateKind::DateTime;
    return DateKind::None;
}

// What the workbook's global records say about its cells.
struct Book {
    int biff = 8;         // 2, 3, 4, 5 (also Excel 95) or 8
    int codePage = 936;   // the texts of BIFF2-5; a workbook that names none was written here
    bool date1904 = false;
    QHash<int, DateKind> formats; // from FORMAT records, by format index
    int formatsInOrder = 0;       // BIFF2-3 number their formats in the order written
    std::vector<quint16> xfFormats;
    std::vector<QString> strings;

    QString bytes(QByteArrayView text) const { return fromCodePage(text, codePage); }
    DateKind formatKindOf(int format) const
    {
        const auto it = formats.constFind(format);
        if (it != formats.cend())
            return *it;
        return biff >= 5 ? builtInKind(format) : DateKind::None;
    }
    DateKind xfKind(int xf) const
    {
        return xf >= 0 && size_t(xf) < xfFormats.size() ? formatKindOf(xfFormats[size_t(xf)]) : DateKind::None;
    }

    // Takes a record of the workbook's tables; false when the record is none of them.
    bool take(const Record& r)
    {
        switch (r.id) {
        case idCodePage:
            if (biff < 8 && r.size() >= 2)
                codePage = r.u16(0);
            return true;
        case idDateMode:
            date1904 = r.u16(0) == 1;
            return true;
        case idFormat2:
        case idFormat: {
            int index = formatsInOrder++;
            QString text;
            if (biff == 8) {
                index = r.u16(0);
                Segments in({r.body}, 2);
                if (!unicodeText(in, false, text) && text.isEmpty())
                    return true;
            } else {
                const qsizetype at = biff >= 4 ? 2 : 0;
                if (biff >= 4)
                    index = r.u16(0);
                const qsizetype length = std::min<qsizetype>(r.u8(at), std::max<qsizetype>(0, r.size() - at - 1));
                text = bytes(r.body.sliced(std::min(at + 1, r.size()), length));
            }
            formats.insert(index, formatKind(text));
            return true;
        }
        case idXf:
            xfFormats.push_back(r.u16(2));
            return true;
        case idXf3:
        case idXf4:
            xfFormats.push_back(r.u8(1));
            return true;
        default:
            return false;
        }
    }
};

XlsReader::Cell textCell(QString text)
{
    XlsReader::Cell c;
    c.kind = text.isEmpty() ? XlsReader::CellKind::Empty : XlsReader::CellKind::Text;
    c.text = std::move(text);
    return c;
}

// A date-time serial number as the clerk sees it: days since 1899-12-30 (or 1904-01-01).
std::optional<QString> dateText(double serial, bool date1904, DateKind kind)
{
    constexpr double lastDay = 2958466; // 10000-01-01
    if (!(serial >= 0 && serial < lastDay))
        return std::nullopt;
    qint64 days = qint64(std::floor(serial));
    qint64 seconds = std::llround((serial - double(days)) * 86400.0);
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    QDate date;
    if (date1904)
        date = QDate(1904, 1, 1).addDays(days);
    else // Excel counts a 29 February 1900 that never was
        date = days < 60 ? QDate(1899, 12, 31).addDays(days) : QDate(1899, 12, 30).addDays(days);
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    switch (kind) {
    case DateKind::Date: return date.toString(QStringLiteral("yyyy-MM-dd"));
    case DateKind::Time: return time.toString(QStringLiteral("HH:mm:ss"));
    case DateKind::DateTime: return date.toString(QStringLiteral("yyyy-MM-dd")) + time.toString(QStringLiteral(" HH:mm:ss"));
    case DateKind::None: break;
    }
    return std::nullopt;
}

XlsReader::Cell numberCell(double value, DateKind kind, const Book& book)
{
    XlsReader::Cell c;
    if (!std::isfinite(value))
        return c;
    c.number = value;
    if (kind != DateKind::None) {
        if (auto text = dateText(value, book.date1904, kind)) {
            c.kind = XlsReader::CellKind::Date;
            c.text = std::move(*text);
            return c;
        }
    }
    c.kind = XlsReader::CellKind::Number;
    c.text = floatText(value);
    return c;
}

double rkValue(quint32 rk)
{
    double value;
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return rk & 0x01 ? value / 100 : value;
}

// Collects the bodies of a record and of the CONTINUE records that follow it.
std::vector<QByteArrayView> withContinues(const Record& first, RecordReader& records)
{
    std::vector<QByteArrayView> parts{first.body};
    Record c;
    while (records.peekId() == idContinue && records.next(c))
        parts.push_back(c.body);
    return parts;
}

void readSharedStrings(const std::vector<QByteArrayView>& parts, Book& book)
{
    Segments in(parts, 4);
    quint32 unique = 0;
    if (!in.u32(unique))
        return;
    // Every string takes at least three bytes: a damaged count reserves no more than that.
    qsizetype bytes = 0;
    for (const QByteArrayView p : parts)
        bytes += p.size();
    book.strings.reserve(std::min<size_t>(unique, size_t(bytes / 3)));
    QString text;
    for (quint32 i = 0; i < unique; ++i) {
        const bool whole = unicodeText(in, false, text);
        if (!whole && text.isEmpty())
            return;
        book.strings.push_back(text);
        if (!whole)
            return;
    }
}

// More cells than an Excel 97-2003 sheet holds (65536 rows of 256) can only be the same cells
// stored again and again: a damaged file, which should not take all memory.
constexpr size_t maxCells = size_t(65536) * 256;

// The walk over one sheet's records.
class SheetWalk {
public:
    SheetWalk(Book& book, FirstSheet& out) : m_book(book), m_out(out) {}

    // Reads the records after the sheet's BOF up to its EOF.
    Outcome run(RecordReader& records)
    {
        int depth = 1;
        Record r;
        while (records.next(r)) {
            if (r.id == idBof || r.id == idBof2 || r.id == idBof3 || r.id == idBof4) {
                ++depth; // a chart inside the sheet
                continue;
            }
            if (r.id == idEof) {
                if (--depth == 0)
                    return Outcome::Read;
                continue;
            }
            if (depth != 1)
                continue;
            if (r.id == idFilePass)
                return Outcome::Encrypted;
            if (m_book.take(r))
                continue;
            if (!cell(r, records) || m_out.cells.size() > maxCells)
                return Outcome::Damaged;
        }
        return Outcome::Damaged; // the sheet stops before its end
    }

private:
    // A cell record between a formula and its STRING record means the text never comes.
    void place(int row, int column, XlsReader::Cell c)
    {
        m_textPending.reset();
        m_out.cells.push_back({row, column, std::move(c)});
    }

    // Takes a cell record; false when it is too short for what it must hold.
    bool cell(const Record& r, RecordReader& records)
    {
        const int row = r.u16(0), column = r.u16(2);
        const bool biff2 = m_book.biff == 2;
        // Excel 2.1 cells carry their number format in the second attribute byte.
        const DateKind kind = biff2 ? m_book.formatKindOf(r.u8(5) & 0x3F) : m_book.xfKind(r.u16(4));

        if (biff2) {
            switch (r.id) {
            case idInteger2:
                return need(r, 9) && (place(row, column, numberCell(r.u16(7), kind, m_book)), true);
            case idNumber2:
                return need(r, 15) && (place(row, column, numberCell(r.f64(7), kind, m_book)), true);
            case idLabel2: {
                if (!need(r, 8))
                    return false;
                const qsizetype length = r.u8(7);
                if (8 + length > r.size())
                    return false;
                place(row, column, textCell(m_book.bytes(r.body.sliced(8, length))));
                return true;
            }
            case idBoolErr2:
                return need(r, 9) && (place(row, column, truthCell(r.u8(7), r.u8(8))), true);
            case idFormula:
                return need(r, 15) && (formula(r, 7, row, column, kind), true);
            case idString2: {
                const qsizetype length = r.u8(0);
                if (1 + length > r.size())
                    return false;
                formulaText(m_book.bytes(r.body.sliced(1, length)));
                return true;
            }
            default:
                return true;
            }
        }

        switch (r.id) {
        case idLabelSst: {
            if (!need(r, 10))
                return false;
            const quint32 index = r.u32(6);
            if (index >= m_book.strings.size())
                return false; // a text the table does not hold
            place(row, column, textCell(m_book.strings[index]));
            return true;
        }
        case idLabel:
        case idRString: {
            QString text;
            if (!recordText(r, records, 6, text))
                return false;
            place(row, column, textCell(std::move(text)));
            return true;
        }
        case idNumber:
            return need(r, 14) && (place(row, column, numberCell(r.f64(6), kind, m_book)), true);
        case idRk:
            return need(r, 10) && (place(row, column, numberCell(rkValue(r.u32(6)), kind, m_book)), true);
        case idMulRk: {
            if (!need(r, 12) || (r.size() - 6) % 6 != 0)
                return false;
            const int count = int((r.size() - 6) / 6);
            for (int i = 0; i < count; ++i) {
                const qsizetype at = 4 + 6 * qsizetype(i);
                place(row, column + i, numberCell(rkValue(r.u32(at + 2)), m_book.xfKind(r.u16(at)), m_book));
            }
            return true;
        }
        case idBoolErr:
            return need(r, 8) && (place(row, column, truthCell(r.u8(6), r.u8(7))), true);
        case idFormula:
        case idFormula3:
        case idFormula4:
            return need(r, 14) && (formula(r, 6, row, column, kind), true);
        case idString: {
            QString text;
            if (!recordText(r, records, 0, text))
                return false;
            formulaText(std::move(text));
            return true;
        }
        default:
            return true;
        }
    }

    static bool need(const Record& r, qsizetype bytes) { return r.size() >= bytes; }

    // The text of a LABEL or STRING record from a position on, with the CONTINUE records that
    // carry the rest of a long one: Excel 97-2003 texts with their option bytes, older ones
    // as a byte count and the bytes in the workbook's code page.
    bool recordText(const Record& r, RecordReader& records, qsizetype at, QString& text) const
    {
        const std::vector<QByteArrayView> parts = withContinues(r, records);
        if (m_book.biff == 8) {
            Segments in(parts, at);
            return unicodeText(in, false, text) || !text.isEmpty();
        }
        QByteArray bytes;
        for (const QByteArrayView part : parts)
            bytes += part;
        const qsizetype length = r.u16(at);
        if (at + 2 + length > bytes.size())
            return false;
        text = m_book.bytes(QByteArrayView(bytes).sliced(at + 2, length));
        return true;
    }

    // A truth value reads as 1 or 0, an error value (#DIV/0!, #N/A ...) as empty.
    XlsReader::Cell truthCell(quint8 value, quint8 isError)
    {
        if (isError)
            return {};
        return numberCell(value ? 1 : 0, DateKind::None, m_book);
    }

    // A formula cell gives the result that Excel stored beside it when it last computed it:
    // a number, or a text in the STRING record that follows, a truth value, an error or an
    // empty text. The formula itself is never evaluated.
    void formula(const Record& r, qsizetype resultAt, int row, int column, DateKind kind)
    {
        m_textPending.reset();
        if (r.u16(resultAt + 6) != 0xFFFF) {
            place(row, column, numberCell(r.f64(resultAt), kind, m_book));
            return;
        }
        switch (r.u8(resultAt)) {
        case 0: m_textPending = {row, column}; break;
        case 1: place(row, column, truthCell(r.u8(resultAt + 2), 0)); break;
        default: place(row, column, {}); break; // an error, or an empty text
        }
    }

    void formulaText(QString text)
    {
        if (!m_textPending)
            return;
        place(m_textPending->first, m_textPending->second, textCell(std::move(text)));
    }

    Book& m_book;
    FirstSheet& m_out;
    std::optional<std::pair<int, int>> m_textPending;
};

} // namespace

namespace {

FirstSheet readStream(const QByteArray& stream, bool decrypted);

// A workbook Excel opens without asking for a password (one whose structure or sheets are
// protected) is stored encrypted under the default password: it is read decrypted. Any other
// password is the clerk's to give in Excel, not here.
FirstSheet readEncrypted(const QByteArray& stream, qsizetype filePassAt, int biff)
{
    QByteArray plain = stream;
    switch (decryptWorkbookStream(plain, filePassAt, biff, QString::fromLatin1(defaultWorkbookPassword))) {
    case Decryption::Decrypted: return readStream(plain, true);
    case Decryption::Damaged: return {Outcome::Damaged, {}};
    case Decryption::WrongPassword:
    case Decryption::Unsupported: break;
    }
    return {Outcome::Encrypted, {}};
}

FirstSheet readStream(const QByteArray& stream, bool decrypted)
{
    FirstSheet out;
    RecordReader records(stream, 0);
    Record r;
    if (!records.next(r))
        return out;
    Book book;
    switch (r.id) {
    case idBof2: book.biff = 2; break;
    case idBof3: book.biff = 3; break;
    case idBof4: book.biff = 4; break;
    case idBof: book.biff = r.u16(0) == 0x0500 ? 5 : 8; break;
    default: return out;
    }
    // Excel 2.1 to 4.0 worksheets are the sheet alone, with their tables among its records.
    if (book.biff <= 4 || r.u16(2) == 0x0010) {
        if (book.biff == 4 && r.u16(2) == 0x0100) {
            out.outcome = Outcome::Unsupported;
            return out;
        }
        out.outcome = SheetWalk(book, out).run(records);
        if (out.outcome != Outcome::Read)
            out.cells.clear();
        return out;
    }

    std::optional<quint32> sheetAt;
    bool ended = false;
    while (records.next(r)) {
        if (r.id == idEof) {
            ended = true;
            break;
        }
        if (r.id == idFilePass) {
            if (decrypted)
                continue;
            return readEncrypted(stream, r.body.data() - stream.constData() - 4, book.biff);
        }
        if (book.take(r))
            continue;
        if (r.id == idBoundSheet) {
            if (!sheetAt && r.size() >= 6 && r.u8(5) == 0) // a worksheet, not a chart or macro sheet
                sheetAt = r.u32(0);
        } else if (r.id == idSst && book.biff == 8) {
            readSharedStrings(withContinues(r, records), book);
        }
    }
    if (!ended) {
        out.outcome = Outcome::Damaged;
        return out;
    }
    if (!sheetAt) {
        out.outcome = Outcome::NoWorksheet;
        return out;
    }
    RecordReader sheet(stream, qsizetype(*sheetAt));
    if (!sheet.next(r) || r.id != idBof) {
        out.outcome = Outcome::Damaged;
        return out;
    }
    out.outcome = SheetWalk(book, out).run(sheet);
    if (out.outcome != Outcome::Read)
        out.cells.clear();
    return out;
}

} // namespace

FirstSheet readFirstSheet(const QByteArray& stream)
{
    return readStream(stream, false);
}

} // namespace plat::biff
