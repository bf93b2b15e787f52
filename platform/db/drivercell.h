#pragma once
#include <QtGlobal>

#include <string_view>

class QSqlDatabase;
class QSqlQuery;
struct sqlite3;
struct sqlite3_stmt;
struct pg_result;
struct pg_conn;

namespace plat {

// One cell as the database driver holds it, before any variant is made: a dataset reads its
// rows into its typed columns from these, and asks the Qt driver for a variant only for a cell
// that none of them fits.
struct DriverCell {
    enum class Kind : quint8 { Null, Integer, Number, Text, Other };
    Kind kind = Kind::Other;
    qint64 integer = 0;
    double number = 0;
    std::string_view text; // UTF-8, valid until the driver moves to the next row
};

// SQLite's own statement behind a query, and SQLite's own connection behind a database; null
// when the driver is not SQLite's or holds none yet.
sqlite3_stmt* sqliteStatement(const QSqlQuery& query);
sqlite3* sqliteHandle(const QSqlDatabase& database);
// libpq's connection behind a database; null when the driver is not PostgreSQL's or holds none.
pg_conn* pgConnection(const QSqlDatabase& database);

// The cell of the row a SQLite statement stands on.
DriverCell sqliteCell(sqlite3_stmt* statement, int column);

// How the text PostgreSQL sends for a column reads, from the type the Qt driver gives the column
// (its values would be made from the same text).
enum class PgText : quint8 { Integer, Number, Boolean, Text, Other };
PgText pgTextOf(int metaType);
// The PostgreSQL result holding the row the query stands on, and that row's index in it; null
// when the query's driver keeps no such result.
const pg_result* pgRow(const QSqlQuery& query, int* row);
DriverCell postgresCell(const pg_result* result, int row, int column, PgText text);

// A function of the libpq that Qt's PostgreSQL driver loaded, null when none is loaded or it
// lacks the name: the program itself links no libpq (its libraries would load at every start,
// server or not).
void* libpqSymbol(const char* name);
template <typename F>
void loadLibpqFunction(F& function, const char* name)
{
    function = reinterpret_cast<F>(libpqSymbol(name));
}

} // namespace plat
