#pragma once
#include "connection.h"

#include <QString>
#include <QStringList>

// The version mark of a database's tables. The set-up program writes it last, in the
// transaction that creates the tables and their rows, so a database that carries it is
// complete; an upgrade raises it. The program works only on a database of its own version.
namespace schema {

// The version this program's tables have. Raise it with each change of the tables and give
// the set-up program the step that upgrades a database from the version before.
constexpr int kCurrentVersion = 2;

// The statements that write the mark of the current version (the last of a set-up).
QStringList markStatements();
QString markTable();

enum class State {
    Empty,      // no tables at all
    Incomplete, // tables without a mark: a set-up that did not finish
    Older,      // complete, of an earlier version (0: made before the mark existed)
    Current,
    Newer,
};

struct Inspection {
    State state = State::Empty;
    int version = 0;
    QStringList tables; // the tables the database holds
};

// What the open database holds. server: the server database (its operators tell a complete
// database made before the mark existed), otherwise a workstation's local database.
Inspection inspect(plat::Connection& connection, bool server);

// PostgreSQL: the database's own ordering puts Chinese text in pinyin order (the ICU locale
// "zh" it was created with). Always true on SQLite, whose text columns name the collation.
bool pinyinOrdering(plat::Connection& connection);

// Why the program cannot work on this open database, in the clerk's words; empty when it can.
QString problem(plat::Connection& connection, bool server);
// The same, but a database that cannot be read throws DbError instead of giving its text.
QString readProblem(plat::Connection& connection, bool server);

} // namespace schema
