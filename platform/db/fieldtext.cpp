#include "fieldtext.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace plat {

namespace {

// Room for the longest float text: the 309 digits of the largest double and a sign.
constexpr int floatTextRoom = 320;

// The float text of a finite, non-zero value: the digits printf's %.15g gives (at most 15
// significant), always in fixed notation as the clerks read figures; a value too small for 15
// decimals shows as those decimals rounded, so 1e-300 is "0". out has floatTextRoom chars;
// returns the length written.
//
// Most values of a list have a shortest round-trip form of at most 15 digits. Such a form lies
// closer to the value than half a step of the 15-digit grid, so it is exactly what %.15g
// rounds to: the fast shortest conversion gives the digits. Other values (0.1 + 0.2, subnormals)
// take the exact 15-digit conversion.
int floatChars(double value, char* out)
{
    // Money and quantities first: a value that is exactly the double nearest to some n / 100 of
    // at most 15 digits is that decimal (its exponent lies between -2 and 12).
    if (std::fabs(value) < 1e13) {
        const long long n = std::llround(value * 100);
        if (double(n) / 100.0 == value) {
            int k = 0;
            if (n < 0)
                out[k++] = '-';
            const unsigned long long a = n < 0 ? 0ull - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
            k = int(std::to_chars(out + k, out + floatTextRoom, a / 100).ptr - out);
            const int cents = int(a % 100);
            if (cents != 0) {
                out[k++] = '.';
                out[k++] = char('0' + cents / 10);
                if (cents % 10 != 0)
                    out[k++] = char('0' + cents % 10);
            }
            return k;
        }
    }
    char digits[32];
    int count = 0;
    int exponent = 0;
    // The digits and exponent of a scientific text "-d.ddde-xx".
    auto read = [&](const char* p, const char* end) {
        count = 0;
        exponent = 0;
        if (*p == '-')
            ++p;
        digits[count++] = *p++;
        if (*p == '.')
            for (++p; *p != 'e'; ++p)
                digits[count++] = *p;
        ++p; // 'e'
        const bool negative = *p == '-';
        for (++p; p < end; ++p)
            exponent = exponent * 10 + (*p - '0');
        if (negative)
            exponent = -exponent;
        while (count > 1 && digits[count - 1] == '0')
            --count;
    };
    char sci[32];
    if (std::fabs(value) >= std::numeric_limits<double>::min())
        read(sci, std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr);
    if (count == 0 || count > 15)
        read(sci, std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, 14).ptr);
    if (exponent < -4) {
        // Beyond %.15g's fixed range: fifteen decimals, rounded from the value itself.
        const auto result = std::to_chars(out, out + floatTextRoom, value, std::chars_format::fixed, 15);
        int k = int(result.ptr - out);
        while (out[k - 1] == '0')
            --k;
        if (out[k - 1] == '.')
            --k;
        if (k == 2 && out[0] == '-') { // "-0"
            out[0] = '0';
            k = 1;
        }
        return k;
    }
    int k = 0;
    if (value < 0)
        out[k++] = '-';
    if (exponent >= 0) {
        for (int i = 0; i <= exponent; ++i)
            out[k++] = i < count ? digits[i] : '0';
        if (count > exponent + 1) {
            out[k++] = '.';
            for (int i = exponent + 1; i < count; ++i)
                out[k++] = digits[i];
        }
        return k;
    }
    out[k++] = '0';
    out[k++] = '.';
    for (int i = 0; i < -exponent - 1; ++i)
        out[k++] = '0';
    for (int i = 0; i < count; ++i)
        out[k++] = digits[i];
    return k;
}

void setLatin1(QString& out, const char* text, int n)
{
    out.resize(n);
    QChar* d = out.data();
    for (int i = 0; i < n; ++i)
        d[i] = QLatin1Char(text[i]);
}

void setFloat(QString& out, double value)
{
    if (!std::isfinite(value)) {
        out.clear(); // no figure: nothing to show, never "nan" or "inf"
        return;
    }
    if (value == 0) {
        setLatin1(out, "0", 1);
        return;
    }
    char buffer[floatTextRoom];
    setLatin1(out, buffer, floatChars(value, buffer));
}

// The float text's digits (at most 15 significant, so no binary tail) with at least two
// decimals.
void setMoney(QString& out, double value)
{
    if (!std::isfinite(value)) {
        out.clear(); // no figure: nothing to show, never "nan" or "inf"
        return;
    }
    char buffer[floatTextRoom + 3];
    int n = 0;
    if (value == 0)
        buffer[n++] = '0';
    else
        n = floatChars(value, buffer);
    const char* dot = static_cast<const char*>(std::memchr(buffer, '.', size_t(n)));
    const int decimals = dot ? int(buffer + n - dot - 1) : 0;
    if (!dot)
        buffer[n++] = '.';
    for (int i = decimals; i < 2; ++i)
        buffer[n++] = '0';
    setLatin1(out, buffer, n);
}

// The digits of a number, zero-padded, for the dates that lists show on every row.
void putDigits(QChar*& out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i, value /= 10)
        out[i] = QChar(u'0' + value % 10);
    out += width;
}

void setDate(QString& out, const QDate& date)
{
    if (!date.isValid()) {
        out.truncate(0);
        return;
    }
    // Years 1 to 9999 (day numbers of 0001-01-01 and 9999-12-31), told by the day number alone:
    // asking the date for its year runs the calendar for every cell of a list.
    const qint64 day = date.toJulianDay();
    if (day < 1721426 || day > 5373484) {
        out = QLocale::c().toString(date, u"yyyy-MM-dd");
        return;
    }
    // Year, month and day from the day number (the proleptic Gregorian calendar, as QDate
    // counts), without the general calendar machinery.
    const qint64 z = day - 1721120; // days since 0000-03-01
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = int(z - era * 146097);
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    const int d = doy - (153 * mp + 2) / 5 + 1;
    const int m = mp < 10 ? mp + 3 : mp - 9;
    const int y = int(yoe + era * 400) + (m <= 2);
    out.resize(10);
    QChar* p = out.data();
    putDigits(p, y, 4);
    *p++ = QLatin1Char('-');
    putDigits(p, m, 2);
    *p++ = QLatin1Char('-');
    putDigits(p, d, 2);
}

void setWallClock(QString& out, const QDate& date, const QTime& t)
{
    setDate(out, date);
    if (t.hour() == 0 && t.minute() == 0 && t.second() == 0)
        return;
    // " H:mm:ss"
    const int h = t.hour();
    const qsizetype at = out.size();
    out.resize(at + (h < 10 ? 8 : 9));
    QChar* p = out.data() + at;
    *p++ = QLatin1Char(' ');
    putDigits(p, h, h < 10 ? 1 : 2);
    *p++ = QLatin1Char(':');
    putDigits(p, t.minute(), 2);
    *p++ = QLatin1Char(':');
    putDigits(p, t.second(), 2);
}

void setDateTime(QString& out, const QDateTime& moment)
{
    if (!moment.isValid()) {
        out.truncate(0);
        return;
    }
    setWallClock(out, moment.date(), moment.time());
}

void setInteger(QString& out, qint64 value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    setLatin1(out, buffer, int(result.ptr - buffer));
}

// The stored text itself where the field text is exactly that text.
const QString* ownText(const QVariant& value, int type, FieldKind kind)
{
    if (type != QMetaType::QString || kind == FieldKind::Float || kind == FieldKind::Boolean || value.isNull())
        return nullptr;
    return static_cast<const QString*>(value.constData());
}

// Every other field text, written into out.
void setFieldText(QString& out, const QVariant& value, int type, FieldKind kind)
{
    if (type == QMetaType::UnknownType || value.isNull()) {
        out.truncate(0);
        return;
    }
    switch (kind) {
    case FieldKind::Float:
        setFloat(out, type == QMetaType::Double ? *static_cast<const double*>(value.constData()) : value.toDouble());
        return;
    case FieldKind::DateTime:
        if (type == QMetaType::QDateTime)
            setDateTime(out, *static_cast<const QDateTime*>(value.constData()));
        else if (type == QMetaType::QDate)
            setDate(out, *static_cast<const QDate*>(value.constData()));
        else
            out = value.toString();
        return;
    case FieldKind::Boolean:
        out = value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        return;
    case FieldKind::Integer:
    case FieldKind::LargeInt:
    case FieldKind::AutoInc:
    case FieldKind::Text:
        break;
    }
    switch (type) {
    case QMetaType::Double:
        setFloat(out, *static_cast<const double*>(value.constData()));
        return;
    case QMetaType::LongLong:
        setInteger(out, *static_cast<const qlonglong*>(value.constData()));
        return;
    case QMetaType::Int:
        setInteger(out, *static_cast<const int*>(value.constData()));
        return;
    default:
        out = value.toString();
    }
}

} // namespace

QString floatText(double value)
{
    QString t;
    setFloat(t, value);
    return t;
}

QString moneyText(double value)
{
    QString t;
    setMoney(t, value);
    return t;
}

QStringView decimalsTextView(double value, int decimals, QString& scratch)
{
    if (decimals == MoneyDecimals)
        setMoney(scratch, value);
    else if (decimals >= 0 && std::isfinite(value)) {
        scratch = QString::number(value, 'f', decimals);
        if (scratch.startsWith(QLatin1Char('-')) && scratch.count(QLatin1Char('0')) == scratch.size() - 1 - (decimals > 0))
            scratch.remove(0, 1); // a tiny negative value is 0, never "-0.00"
    }
    else if (decimals >= 0)
        scratch.clear();
    else
        setFloat(scratch, value);
    return scratch;
}

QString dateText(const QDate& date)
{
    QString t;
    setDate(t, date);
    return t;
}

QString dateTimeText(const QDateTime& moment)
{
    QString t;
    setDateTime(t, moment);
    return t;
}

QString fieldText(const QVariant& value, FieldKind kind)
{
    const int type = value.metaType().id();
    if (const QString* own = ownText(value, type, kind))
        return *own;
    QString t;
    setFieldText(t, value, type, kind);
    return t;
}

QString storedDateTimeText(const QDate& date, const QTime& time)
{
    QString out;
    out.reserve(19);
    setDate(out, date);
    const qsizetype at = out.size();
    if (!time.isValid()) {
        out += QLatin1Char(' ');
        return out;
    }
    // " HH:mm:ss"
    out.resize(at + 9);
    QChar* p = out.data() + at;
    *p++ = QLatin1Char(' ');
    putDigits(p, time.hour(), 2);
    *p++ = QLatin1Char(':');
    putDigits(p, time.minute(), 2);
    *p++ = QLatin1Char(':');
    putDigits(p, time.second(), 2);
    return out;
}

QStringView wallClockTextView(const QDate& date, const QTime& time, QString& scratch)
{
    setWallClock(scratch, date, time);
    return scratch;
}

// A date-time or truth-value field reads its number as the variant does; any other shows it as
// a number.
QStringView numberTextView(double value, FieldKind kind, QString& scratch)
{
    if (kind == FieldKind::DateTime || kind == FieldKind::Boolean)
        return fieldTextView(QVariant(value), kind, scratch);
    setFloat(scratch, value);
    return scratch;
}

QStringView integerTextView(qint64 value, FieldKind kind, QString& scratch)
{
    if (kind == FieldKind::DateTime || kind == FieldKind::Boolean)
        return fieldTextView(QVariant(value), kind, scratch);
    if (kind == FieldKind::Float)
        setFloat(scratch, double(value));
    else
        setInteger(scratch, value);
    return scratch;
}

QStringView fieldTextView(const QVariant& value, FieldKind kind, QString& scratch)
{
    const int type = value.metaType().id();
    if (const QString* own = ownText(value, type, kind))
        return *own;
    setFieldText(scratch, value, type, kind);
    return scratch;
}

std::optional<QDate> parseDate(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('-'));
    if (parts.size() != 3)
        return std::nullopt;
    bool okY = false, okM = false, okD = false;
    const int y = parts[0].toInt(&okY), m = parts[1].toInt(&okM), d = parts[2].toInt(&okD);
    if (!okY || !okM || !okD || parts[0].size() > 4 || parts[1].size() > 2 || parts[2].size() > 2)
        return std::nullopt;
    const QDate date(y, m, d);
    if (!date.isValid() || y < 1)
        return std::nullopt;
    return date;
}

namespace {
int digits(const QString& s, int from, int count, bool* ok)
{
    int v = 0;
    for (int i = from; i < from + count; ++i) {
        const QChar c = s.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            *ok = false;
            return 0;
        }
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}
} // namespace

QDateTime parseStoredDateTime(const QString& text)
{
    if (text.size() < 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return {};
    bool ok = true;
    const QDate date(digits(text, 0, 4, &ok), digits(text, 5, 2, &ok), digits(text, 8, 2, &ok));
    if (!ok || !date.isValid())
        return {};
    QTime time(0, 0, 0);
    if (text.size() >= 19) {
        time = QTime(digits(text, 11, 2, &ok), digits(text, 14, 2, &ok), digits(text, 17, 2, &ok));
        if (!ok || !time.isValid())
            return {};
    }
    return QDateTime(date, time);
}

std::optional<double> parseNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace plat
