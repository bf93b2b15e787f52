#include "decimalsum.h"

#include "dataset.h"

#include <QRegularExpression>

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace plat {

int shownDecimals(double value)
{
    if (!std::isfinite(value) || value == 0)
        return 0;
    // Amounts first: a value that is the double nearest to some n / 100 has at most two.
    if (std::fabs(value) < 1e13) {
        const long long cents = std::llround(value * 100);
        if (double(cents) / 100.0 == value)
            return cents % 100 == 0 ? 0 : cents % 10 == 0 ? 1 : 2;
    }
    // The 15 significant digits the float text keeps, in scientific form: d.ddde±x.
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    const char* e = static_cast<const char*>(std::memchr(buffer, 'e', size_t(result.ptr - buffer)));
    if (!e)
        return 0;
    int exponent = 0;
    std::from_chars(e + 1 + (e[1] == '+'), result.ptr, exponent);
    const char* last = e - 1;
    while (*last == '0')
        --last;
    const int fraction = *last == '.' ? 0 : int(last - std::strchr(buffer, '.'));
    return std::max(0, fraction - exponent);
}

double roundedToDecimals(double value, int decimals)
{
    if (!std::isfinite(value) || value == 0 || decimals < 0)
        return value;
    // Past 17 significant digits the double holds no further decimal to round away.
    const int magnitude = int(std::floor(std::log10(std::fabs(value))));
    if (magnitude + decimals >= 17 || decimals > 340)
        return value;
    // The exact decimal expansion rounded at the wanted place, read back as the nearest double.
    std::string text(size_t(std::max(magnitude, 0) + decimals + 8), '\0');
    const auto printed = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
    double rounded = value;
    if (printed.ec == std::errc())
        std::from_chars(text.data(), printed.ptr, rounded);
    return rounded;
}

void DecimalSum::add(double value)
{
    m_sum += value;
    m_decimals = std::max(m_decimals, shownDecimals(value));
}

double DecimalSum::total() const
{
    return roundedToDecimals(m_sum, m_decimals);
}

double columnTotal(Dataset& dataset, int column)
{
    DecimalSum sum;
    if (!dataset.active() || column < 0)
        return 0;
    dataset.fetchAll();
    for (int r = 0; r < dataset.recordCount(); ++r)
        if (!dataset.isNullAt(r, column))
            sum.add(dataset.numberOrZeroAt(r, column));
    return sum.total();
}

namespace {

// A sum that the database adds, rounded to the largest number of decimals among its addends.
// A double cast to numeric keeps the 15 significant digits of its text, so PostgreSQL adds the
// amounts as they read; SQLite leaves the casts alone and rounds its double sum.
QString roundedSum(const QString& column)
{
    const QString exact = QStringLiteral("cast(%1 as numeric)").arg(column);
    return QStringLiteral("cast(round(sum(%1),max(scale(%1))) as double precision)").arg(exact);
}

} // namespace

QString roundedSumsStatement(const QString& sumsStatement)
{
    static const QRegularExpression sum(QStringLiteral(R"(\bsum\s*\(([^()]*)\))"), QRegularExpression::CaseInsensitiveOption);
    QString rounded;
    qsizetype at = 0;
    for (auto m = sum.globalMatch(sumsStatement); m.hasNext();) {
        const QRegularExpressionMatch match = m.next();
        rounded += sumsStatement.mid(at, match.capturedStart() - at) + roundedSum(match.captured(1));
        at = match.capturedEnd();
    }
    return rounded + sumsStatement.mid(at);
}

QString roundedSumSql(const QString& column, const QString& alias)
{
    return QStringLiteral("%1 as %2").arg(roundedSum(column), alias.isEmpty() ? column : alias);
}

QString roundedSumsSql(const QStringList& columns)
{
    QStringList sums;
    for (const QString& column : columns)
        sums << roundedSumSql(column);
    return sums.join(QLatin1Char(','));
}

namespace {

void sqliteScale(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        sqlite3_result_null(context);
    else
        sqlite3_result_int(context, shownDecimals(sqlite3_value_double(argv[0])));
}

} // namespace

bool registerSqliteScale(void* sqliteHandle)
{
    auto* db = static_cast<sqlite3*>(sqliteHandle);
    return db && sqlite3_create_function_v2(db, "scale", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqliteScale,
                                            nullptr, nullptr, nullptr)
                     == SQLITE_OK;
}

} // namespace plat
