/*
 * Turns a prepared report into a little-endian binary file and back again. Writer appends
 * fixed-width values and length-prefixed UTF-8 texts, and Reader takes them back in the same
 * order. The file holds a signature, a version, a reserved 16-bit word, the page's six sizes, the
 * font table, and then each page as a count followed by its items. Reader's first failure moves it
 * to the end, so every later read also fails and the first reason is kept. Parsing checks each
 * count, number and text length against PreparedReportLimits, and it refuses trailing bytes and a
 * report with no pages.
 */
#include "reportfile.h"

#include "outsidefile.h"
#include "writetarget.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plat {
namespace {

constexpr char magic[8] = {'Q', 'C', 'F', 'R', 'P', 'T', '\r', '\n'};
constexpr quint16 formatVersion = 1;
// An item with an empty text takes this many bytes; a count is never believed beyond the bytes left.
constexpr qint64 smallestItemBytes = 1 + 1 + 2 + 4 + 4 + 8 + 4 * 8 + 4;
// On reading, any flag bit outside horizontal or vertical alignment and the two wrap modes is
// refused.
constexpr int allowedFlags = Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask | Qt::TextWordWrap | Qt::TextWrapAnywhere;

// Each value is written at its exact byte width in little-endian order, so the bytes do not depend
// on the machine that writes them.
class Writer {
public:
    QByteArray out;
    template <typename T>
    void put(T v)
    {
        char b[sizeof(T)];
        qToLittleEndian(v, b);
        out.append(b, sizeof(T));
    }
    // A text is a 32-bit byte count followed by that many UTF-8 bytes, with no terminator.
    void text(const QString& s)
    {
        const QByteArray utf8 = s.toUtf8();
        put(quint32(utf8.size()));
        out += utf8;
    }
};

// Reads the file front to back; the first fault stops it and is kept as the reason.
class Reader {
public:
    // The reader keeps raw pointers into bytes, so the array must outlive the reader.
    explicit Reader(const QByteArray& bytes) : m_p(bytes.constData()), m_end(bytes.constData() + bytes.size()) {}

    bool failed() const { return !m_reason.isEmpty(); }
    const QString& reason() const { return m_reason; }
    bool atEnd() const { return m_p == m_end; }
    qint64 left() const { return m_end - m_p; }

    // The pointer jumps to the end, so every later read fails and atEnd() becomes true. Callers
    // can therefore run several reads and check failed() once. It returns false so that a bool
    // function can end with it.
    bool fail(const QString& why)
    {
        if (m_reason.isEmpty())
            m_reason = why;
        m_p = m_end;
        return false;
    }

    // A short read copies nothing and fails. Once the reader has failed, each further read fails
    // too, even when bytes remain.
    bool bytes(char* out, qsizetype n)
    {
        if (failed() || m_end - m_p < n)
            return fail(QStringLiteral("文件不完整"));
        std::memcpy(out, m_p, size_t(n));
        m_p += n;
        return true;
    }

    // On failure it returns a zeroed T, so the caller can go on with a harmless default until it
    // checks failed().
    template <typename T>
    T get()
    {
        char b[sizeof(T)] = {};
        if (!bytes(b, sizeof(T)))
            return T{};
        return qFromLittleEndian<T>(b);
    }

    // A count no larger than the limit.
    qint64 count(quint32 raw, qint64 limit, const QString& what)
    {
        if (raw > limit) {
            fail(QStringLiteral("%1过多").arg(what));
            return 0;
        }
        return raw;
    }

    // NaN and the infinities fail just as out-of-range values do. The value is returned even after
    // a failure. A read that already failed gets no second reason.
    double number(double low, double high, const QString& what)
    {
        const double v = get<double>();
        if (!failed() && !(std::isfinite(v) && v >= low && v <= high))
            fail(QStringLiteral("%1超出范围").arg(what));
        return v;
    }

    // The length is checked against the limit first and then against the bytes left, before
    // anything is decoded. For example, a length of 70000 with a limit of 65536 fails as too long
    // even when 70000 bytes remain.
    QString text(qint64 limit, const QString& what)
    {
        const quint32 n = get<quint32>();
        if (failed())
            return {};
        if (n > limit)
            return fail(QStringLiteral("%1太长").arg(what)), QString();
        if (m_end - m_p < qint64(n))
            return fail(QStringLiteral("文件不完整")), QString();
        const char* at = m_p;
        m_p += n;
        return QString::fromUtf8(at, qsizetype(n));
    }

private:
    const char* m_p;
    const char* m_end;
    QString m_reason;
};

// The six sizes are written in the order that readPage reads them back.
void writePage(Writer& w, const ReportPage& p)
{
    for (double v : {p.width, p.height, p.marginLeft, p.marginTop, p.marginRight, p.marginBottom})
        w.put(v);
}

// Width and height must be at least 1 mm, margins at least 0, and each value at most pageSide.
ReportPage readPage(Reader& r)
{
    constexpr double side = PreparedReportLimits::pageSide;
    ReportPage p;
    p.width = r.number(1, side, QStringLiteral("纸张宽度"));
    p.height = r.number(1, side, QStringLiteral("纸张高度"));
    p.marginLeft = r.number(0, side, QStringLiteral("页边距"));
    p.marginTop = r.number(0, side, QStringLiteral("页边距"));
    p.marginRight = r.number(0, side, QStringLiteral("页边距"));
    p.marginBottom = r.number(0, side, QStringLiteral("页边距"));
    return p;
}

// Fields are read in the order preparedReportBytes writes them. After a failure the remaining
// reads return defaults, and the first reason stays.
ReportOp readOp(Reader& r, int fontCount)
{
    ReportOp op;
    const quint8 kind = r.get<quint8>();
    // A kind value above Box is refused before it is cast to the enum.
    if (kind > ReportOp::Box)
        r.fail(QStringLiteral("无法识别的报表项"));
    op.kind = ReportOp::Kind(kind);
    const quint8 numeric = r.get<quint8>();
    if (numeric > 1)
        r.fail(QStringLiteral("无法识别的报表项"));
    op.numeric = numeric == 1;
    op.font = r.get<quint16>();
    // Only text ops use a font, so lines and boxes may carry any index. Fonts come before pages in
    // the file, so fontCount is the whole table.
    if (!r.failed() && op.font >= fontCount && op.kind == ReportOp::Text)
        r.fail(QStringLiteral("报表项使用了不存在的字体"));
    op.flags = r.get<qint32>();
    if (op.flags & ~allowedFlags)
        r.fail(QStringLiteral("无法识别的对齐方式"));
    op.frame = r.get<qint32>();
    // The frame may hold only the edge bits that make up FrameAll.
    if (op.frame & ~FrameAll)
        r.fail(QStringLiteral("无法识别的边框"));
    op.lineWidth = float(r.number(0, PreparedReportLimits::lineWidth, QStringLiteral("线宽")));
    // Positions and sizes may be negative, but no further than the limit either way of the paper's
    // corner.
    constexpr double far = PreparedReportLimits::position;
    const double x = r.number(-far, far, QStringLiteral("位置"));
    const double y = r.number(-far, far, QStringLiteral("位置"));
    const double w = r.number(-far, far, QStringLiteral("尺寸"));
    const double h = r.number(-far, far, QStringLiteral("尺寸"));
    op.rect = QRectF(x, y, w, h);
    op.text = r.text(PreparedReportLimits::textBytes, QStringLiteral("文字"));
    // Lines and boxes must carry an empty text.
    if (!op.text.isEmpty() && op.kind != ReportOp::Text)
        r.fail(QStringLiteral("无法识别的报表项"));
    return op;
}

} // namespace

QString preparedReportSuffix()
{
    return QStringLiteral("rpf");
}

QString preparedReportFilter()
{
    return QStringLiteral("报表文件 (*.rpf)");
}

QByteArray preparedReportBytes(const PreparedReport& report)
{
    Writer w;
    qsizetype items = 0;
    for (const auto& page : report.pages)
        items += page.size();
    // The reservation is an estimate: 64 header bytes, plus each item's minimum and 16 text bytes.
    // For example, 1000 items reserve 64 + 1000 × 72 = 72064 bytes.
    w.out.reserve(64 + items * (smallestItemBytes + 16));
    w.out.append(magic, sizeof magic);
    w.put(formatVersion);
    // The reserved word is written as zero. The parser reads it and ignores it.
    w.put(quint16(0));
    writePage(w, report.page);
    // The font count is written in 16 bits, and the page and item counts in 32 bits.
    w.put(quint16(report.fonts.size()));
    for (const ReportFont& f : report.fonts) {
        w.text(f.family);
        w.put(f.size);
        // The style byte has bit 1 for bold and bit 2 for italic, so a bold italic font writes 3.
        w.put(quint8((f.bold ? 1 : 0) | (f.italic ? 2 : 0)));
    }
    w.put(quint32(report.pages.size()));
    for (const auto& page : report.pages) {
        w.put(quint32(page.size()));
        for (const ReportOp& op : page) {
            w.put(quint8(op.kind));
            w.put(quint8(op.numeric ? 1 : 0));
            w.put(quint16(op.font));
            w.put(qint32(op.flags));
            w.put(qint32(op.frame));
            w.put(double(op.lineWidth));
            for (double v : {op.rect.x(), op.rect.y(), op.rect.width(), op.rect.height()})
                w.put(v);
            w.text(op.text);
        }
    }
    return w.out;
}

std::optional<PreparedReport> parsePreparedReport(const QByteArray& bytes, QString* error)
{
    // Stores the reason when error is non-null and yields nothing.
    auto refuse = [&](const QString& why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // The size limit is checked before any byte is read.
    if (bytes.size() > PreparedReportLimits::fileBytes)
        return refuse(QStringLiteral("文件太大"));
    Reader r(bytes);
    char head[sizeof magic];
    // A file shorter than the signature gets the same refusal as one whose signature differs.
    if (!r.bytes(head, sizeof head) || std::memcmp(head, magic, sizeof magic) != 0)
        return refuse(QStringLiteral("不是本系统保存的报表文件"));
    const quint16 version = r.get<quint16>();
    r.get<quint16>();
    // If the header was cut short, the version is not compared, and the final check refuses the
    // file with the reader's own reason.
    if (!r.failed() && version != formatVersion)
        return refuse(QStringLiteral("报表文件的版本（%1）不能由本程序打开").arg(version));
    PreparedReport out;
    out.page = readPage(r);
    const qint64 fonts = r.count(r.get<quint16>(), PreparedReportLimits::fonts, QStringLiteral("字体"));
    // Each loop stops at the first failure, so a huge count over a short file ends at its first
    // incomplete read.
    for (qint64 i = 0; i < fonts && !r.failed(); ++i) {
        ReportFont f;
        f.family = r.text(PreparedReportLimits::familyBytes, QStringLiteral("字体名称"));
        f.size = r.number(1, PreparedReportLimits::fontSize, QStringLiteral("字号"));
        const quint8 style = r.get<quint8>();
        if (style > 3)
            r.fail(QStringLiteral("无法识别的字体样式"));
        f.bold = style & 1;
        f.italic = style & 2;
        out.fonts.push_back(f);
    }
    const qint64 pages = r.count(r.get<quint32>(), PreparedReportLimits::pages, QStringLiteral("页数"));
    for (qint64 p = 0; p < pages && !r.failed(); ++p) {
        const qint64 ops = r.count(r.get<quint32>(), PreparedReportLimits::itemsPerPage, QStringLiteral("一页的报表项"));
        QVector<ReportOp> page;
        // The reservation is capped by the bytes left divided by 56. For example, 50000 claimed
        // items over a 560-byte remainder reserve 10.
        page.reserve(qsizetype(std::min<qint64>(ops, r.left() / smallestItemBytes)));
        for (qint64 i = 0; i < ops && !r.failed(); ++i)
            page.push_back(readOp(r, int(out.fonts.size())));
        out.pages.push_back(std::move(page));
    }
    // Trailing bytes are checked before the empty-page rule, and only the first failure's reason
    // reaches the caller.
    if (!r.failed() && !r.atEnd())
        r.fail(QStringLiteral("文件末尾有多余的内容"));
    if (!r.failed() && out.pages.isEmpty())
        r.fail(QStringLiteral("报表没有页"));
    if (r.failed())
        return refuse(r.reason());
    return out;
}

bool writePreparedReport(const PreparedReport& report, const QString& path, QString* error)
{
    QString reason;
    // The reason writeWholeFile gives is wrapped into a message that names the path.
    if (!writeWholeFile(path, preparedReportBytes(report), &reason)) {
        if (error)
            *error = QStringLiteral("无法保存文件“%1”：%2").arg(path, reason);
        return false;
    }
    return true;
}

std::optional<PreparedReport> readPreparedReport(const QString& path, QString* error)
{
    QByteArray bytes;
    QString reason;
    // The read is capped at fileBytes. Any outcome other than Read becomes outsideFileRefusal's
    // message, and parsing is skipped.
    if (const OutsideFile got = readOutsideFile(path, PreparedReportLimits::fileBytes, bytes); got != OutsideFile::Read) {
        if (error)
            *error = outsideFileRefusal(got, path);
        return std::nullopt;
    }
    auto report = parsePreparedReport(bytes, &reason);
    if (!report && error)
        *error = QStringLiteral("报表文件“%1”无法打开：%2").arg(path, reason);
    return report;
}

} // namespace plat
