#pragma once
#include <QString>
#include <QVariant>

#include <optional>

// What may be stored: checked where every value is bound to a statement, so no window or import
// can store a value the databases would mangle or refuse with their own words.
namespace plat {

// The largest amount of money a box or an import cell takes, in yuan either way: ten billion,
// far above any freight bill, far below where sums of amounts lose their cents.
inline constexpr double MaxAmount = 1e10;

// Why the text cannot be stored as typed, for the clerk; empty when it can. Refused: control
// characters other than tab (NUL would cut the text or fail on the server), format characters
// (zero-width spaces, direction marks and overrides, byte-order marks: invisible, yet a name
// holding one never matches the name without), except the joiners and tags inside an emoji,
// and lone halves of surrogate pairs (stored as garbage).
QString textRefusal(const QString& text);
// Why the value cannot be stored; empty when it can: text as above, numbers finite.
QString valueRefusal(const QVariant& value);

// Whether a number is one a money box takes: finite and at most MaxAmount either way.
bool isAmount(double value);
// The words for a number that is not (a figure too large, or no figure at all).
QString amountRangeText();
// A sum, running total or derived amount about to be stored: refused (plat::UserError naming
// what, "合计金额超出范围！…") when it is no amount a box would take, so no total holds more
// than its parts could.
void requireAmount(double value, const QString& what);

// An amount typed into a money box or read from an import cell: a decimal number whose size is
// at most MaxAmount; nothing for any other text.
std::optional<double> parseAmount(const QString& text);
// Why parseAmount refused the text: the range for a number too large, else the caller's own
// message for a text that is no number.
QString amountRefusal(const QString& text, const QString& notANumber);

} // namespace plat
