#pragma once
#include <QString>
#include <QStringList>

namespace plat {

class Dataset;

// The decimals of a number as the clerk sees it: its float text's, at most 15 significant digits
// (0.1 has 1, 800.125 has 3, 0.1 + 0.2 reads 0.3 and has 1, 1E-7 has 7, 12 has none).
int shownDecimals(double value);

// The double nearest to the value rounded to that many decimals (the rounding of the value's exact
// decimal expansion); a value whose 17 significant digits end before that decimal, and no figure
// (NaN, infinite), is given back as it is.
double roundedToDecimals(double value, int decimals);

// A sum as the clerk adds it on paper: amounts of two decimals add up to an amount of two
// decimals, never to the float noise of the addition (149780102.349999). Every sum the program
// shows, prints or exports is taken through this.
class DecimalSum {
public:
    void add(double value);
    // The sum rounded to the largest number of decimals among the addends; 0 for none.
    double total() const;
    int decimals() const { return m_decimals; }

private:
    double m_sum = 0;
    int m_decimals = 0;
};

// The sum of one column over every row of an open dataset (NULL adds nothing); every row is read
// first.
double columnTotal(Dataset& dataset, int column);

// The statement of sums ("select sum(hkje) as expr1001 from ...") with each sum rounded to the
// largest number of decimals among its addends, as roundedSumSql adds them: the database adds,
// and no addend has to be read by the program.
QString roundedSumsStatement(const QString& sumsStatement);

// A sum per group that the database adds, as the sum of the column rounded to the largest number
// of decimals among the group's addends ("sum(yfje) as yfje" of a GROUP BY): the same text runs on
// both databases, exact on PostgreSQL (numeric), rounded as DecimalSum on SQLite (its scale() is
// registered with the connection). The alias is the column's own name unless given.
QString roundedSumSql(const QString& column, const QString& alias = QString());
// Several of them, comma separated, each under its column's name.
QString roundedSumsSql(const QStringList& columns);

// Registers scale(x), the decimals of a number as shownDecimals reads them (PostgreSQL's scale of
// its numeric), on an open SQLite connection handle (sqlite3*).
bool registerSqliteScale(void* sqliteHandle);

} // namespace plat
