/*
 * Turns stored values into the text that lists and exports show, and reads text back into dates
 * and numbers. fieldText chooses by field kind between floatText, dateText and dateTimeText.
 * parseDate reads loosely typed y-m-d text, parseStoredDateTime only the fixed layout yyyy-MM-dd
 * with an optional HH:mm:ss at fixed positions, and parseNumber any finite number.
 */
#include "fieldtext.h"

#include <QLocale>

#include <charconv>
#include <cmath>

namespace plat {

QString floatText(double value)
{
    // Infinities and NaN are left to QString::number.
    if (!std::isfinite(value))
        return QString::number(value);
    // Negative zero also prints as "0"; to_chars would give "-0".
    if (value == 0)
        return QStringLiteral("0");
    // printf's %.15g, through the standard library's exact and fast conversion.
    char buffer[32];
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as "0.3", not
    // 0.30000000000000004. The 32-character buffer holds the longest such form: sign, 15 digits,
    // point and exponent.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    QString t = QString::fromLatin1(buffer, result.ptr - buffer);
    if (t.contains(QLatin1Char('e'))) {
        // 1e+15 → 1E15, 1.5e-07 → 1.5E-7, as the clerks know it from their spreadsheets.
        const int e = int(t.indexOf(QLatin1Char('e')));
        // toInt drops the exponent's "+" and leading zeros: "e-07" gives -7.
        const int exp = t.mid(e + 1).toInt();
        t = t.left(e) + QLatin1Char('E') + QString::number(exp);
    }
    return t;
}

namespace {
// The digits of a number, zero-padded, for the dates that lists show on every row.
void putDigits(QChar*& out, int value, int width)
{
    // Digits are written from the right, so month 7 at width 2 gives "07"; the pointer then moves
    // past the field for the next write.
    for (int i = width - 1; i >= 0; --i, value /= 10)
        out[i] = QChar(u'0' + value % 10);
    out += width;
}
} // namespace

QString dateText(const QDate& date)
{
    if (!date.isValid())
        return {};
    // Years outside 1 to 9999 do not fit four fixed digits, so QLocale formats them instead.
    if (date.year() < 1 || date.year() > 9999)
        return QLocale::c().toString(date, u"yyyy-MM-dd");
    // For ordinary years the ten characters are written straight into an uninitialized string,
    // skipping QLocale's format parsing.
    QString t(10, Qt::Uninitialized);
    QChar* p = t.data();
    putDigits(p, date.year(), 4);
    *p++ = QLatin1Char('-');
    putDigits(p, date.month(), 2);
    *p++ = QLatin1Char('-');
    putDigits(p, date.day(), 2);
    return t;
}

QString dateTimeText(const QDateTime& moment)
{
    if (!moment.isValid())
        return {};
    const QTime t = moment.time();
    // Midnight shows as the date alone, so a value stored without a time of day has no "0:00:00";
    // other times add H:mm:ss with an unpadded hour, e.g. "9:05:00".
    if (t.hour() == 0 && t.minute() == 0 && t.second() == 0)
        return dateText(moment.date());
    return dateText(moment.date()) + QLatin1Char(' ') + QLocale::c().toString(t, u"H:mm:ss");
}

QString fieldText(const QVariant& value, FieldKind kind)
{
    // Null or invalid values show as empty text whatever the kind.
    if (!value.isValid() || value.isNull())
        return {};
    switch (kind) {
    case FieldKind::Float:
        return floatText(value.toDouble());
    case FieldKind::DateTime:
        // A date field may hold a QDateTime, a QDate or text; text is shown as it is.
        if (value.metaType().id() == QMetaType::QDateTime)
            return dateTimeText(value.toDateTime());
        if (value.metaType().id() == QMetaType::QDate)
            return dateText(value.toDate());
        return value.toString();
    case FieldKind::Boolean:
        // Booleans show as "True" or "False", the same in every locale.
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldKind::Integer:
    case FieldKind::LargeInt:
    case FieldKind::AutoInc:
        // A double held in an integer or text field is formatted like a float field, so the same
        // number reads the same in every column.
        if (value.metaType().id() == QMetaType::Double)
            return floatText(value.toDouble());
        return value.toString();
    case FieldKind::Text:
        if (value.metaType().id() == QMetaType::Double)
            return floatText(value.toDouble());
        return value.toString();
    }
    return value.toString();
}

std::optional<QDate> parseDate(const QString& text)
{
    // Surrounding blanks are dropped and parts may be unpadded: "3" and "03" both read as March.
    // Anything other than exactly three dash-separated parts is refused.
    const QStringList parts = text.trimmed().split(QLatin1Char('-'));
    if (parts.size() != 3)
        return std::nullopt;
    bool okY = false, okM = false, okD = false;
    const int y = parts[0].toInt(&okY), m = parts[1].toInt(&okM), d = parts[2].toInt(&okD);
    if (!okY || !okM || !okD || parts[0].size() > 4 || parts[1].size() > 2 || parts[2].size() > 2)
        return std::nullopt;
    const QDate date(y, m, d);
    // Negative years pass toInt and the length check ("-5" is two characters) and are refused
    // here.
    if (!date.isValid() || y < 1)
        return std::nullopt;
    return date;
}

namespace {
// Reads count digit characters from position from. On any other character it sets *ok to false and
// returns 0, and it never sets *ok to true, so one flag gathers failures across several calls.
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
    // The year must be four digits with dashes at positions 4 and 7; characters after the tenth
    // are read only when there are at least 19.
    if (text.size() < 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return {};
    bool ok = true;
    const QDate date(digits(text, 0, 4, &ok), digits(text, 5, 2, &ok), digits(text, 8, 2, &ok));
    if (!ok || !date.isValid())
        return {};
    QTime time(0, 0, 0);
    // Texts of 10 to 18 characters yield midnight. With 19 or more, hours, minutes and seconds are
    // taken from positions 11, 14 and 17; the separators at 10, 13 and 16 are not checked, so a
    // space or a "T" both work.
    if (text.size() >= 19) {
        time = QTime(digits(text, 11, 2, &ok), digits(text, 14, 2, &ok), digits(text, 17, 2, &ok));
        if (!ok || !time.isValid())
            return {};
    }
    // The QDateTime is built in local time, Qt's default for this constructor.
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
