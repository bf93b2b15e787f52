#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace plat {

// The declared type of a dataset column, from the schema (or, for an expression, from its
// values): exports and text conversions go by it.
enum class FieldKind { Text, Integer, LargeInt, Float, DateTime, Boolean, AutoInc };

// The text the clerk sees for a stored value: NULL as "", floats with at most 15 significant
// digits and never in exponent form (at most 15 decimals: 1e-300 is "0"), dates as yyyy-mm-dd
// plus " H:mm:ss" when the time is not midnight. A float that is
// no figure (NaN, infinite) shows as "", here and in every number text below.
QString fieldText(const QVariant& value, FieldKind kind);
// The same text without a new string for every cell: a view of the stored text itself, or of
// scratch, into which the text was written (valid until scratch changes).
QStringView fieldTextView(const QVariant& value, FieldKind kind, QString& scratch);
// The text of a date and time of day as a date-time field shows them, written into scratch.
QStringView wallClockTextView(const QDate& date, const QTime& time, QString& scratch);
// The same for a stored number and a stored integer (not NULL), without a variant.
QStringView numberTextView(double value, FieldKind kind, QString& scratch);
QStringView integerTextView(qint64 value, FieldKind kind, QString& scratch);
QString floatText(double value);
// An amount of money as every window, print and export shows it: fixed notation with two
// decimals, and every further decimal of the float text where the stored amount has more (800
// "800.00", 800.125 "800.125"), so a figure shown is always one the stored value holds.
QString moneyText(double value);
// The decimals a number is shown with: that many when >= 0, as money with MoneyDecimals, as
// its float text with -1.
inline constexpr int MoneyDecimals = -2;
QStringView decimalsTextView(double value, int decimals, QString& scratch);
QString dateText(const QDate& date);
QString dateTimeText(const QDateTime& moment);
// Dates typed or picked in the windows: yyyy-m-d with "-" (2024-3-5 is accepted); anything
// else, or an impossible date, is refused.
std::optional<QDate> parseDate(const QString& text);
// The text a date and time of day are written to the database as, "yyyy-MM-dd HH:mm:ss" (whole
// seconds), the form parseStoredDateTime reads.
QString storedDateTimeText(const QDate& date, const QTime& time);
// A stored date-time text "yyyy-MM-dd HH:mm:ss" (or only the date part).
QDateTime parseStoredDateTime(const QString& text);
// A number typed in a box, the way the clerks type it ("12", "-3.5", " 7 "); empty is no number.
std::optional<double> parseNumber(const QString& text);

} // namespace plat
