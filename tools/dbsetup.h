#pragma once
#include "connection.h"
#include "schemaversion.h"

#include <QString>
#include <QStringList>

// Creating, checking, upgrading and moving the two databases of the system: the tables from
// the schema files and the rows a fresh system needs (the administrator with every right, the
// function list behind the rights editor, the option lists), with the version mark last.
// A database is either complete or absent: a SQLite file is built under a temporary name and
// renamed into place, a PostgreSQL database is filled in one transaction.
namespace dbsetup {

// The statements of a schema file shipped with the program ("server.sqlite.sql", ...).
QStringList schemaStatements(const QString& fileName);

// What stands where a database should be.
struct Found {
    bool exists = false;  // the file, or the database on the server
    QString openError;    // it exists but cannot be opened (damaged file, no right)
    schema::Inspection inspection;
    bool holdsData = false; // rows beyond those a fresh set-up writes
    bool pinyin = true;     // PostgreSQL: Chinese sorts in pinyin order
    // Nothing could be found out (the server is not reachable): the reason.
    QString error;
    // Made by a set-up that did not finish, with nothing of the company's in it: safe to build
    // again.
    bool rebuildable() const;
};
Found inspectServerDatabase(const plat::ConnectionParams& params);
Found inspectLocalDatabase(const QString& file);

// Creates the server database that these parameters name: a SQLite file, or a PostgreSQL
// database (created with Chinese pinyin ordering when it does not exist; an existing empty
// database made by the server's administrator gets its tables). A database that holds tables
// is refused unless it is rebuildable or overwrite is set; overwrite on PostgreSQL replaces
// the tables in one transaction.
bool createServerDatabase(const plat::ConnectionParams& params, bool overwrite, QString* error);
// Creates the local database file, on the same rules.
bool createLocalDatabase(const QString& file, bool overwrite, QString* error);

// Brings a complete database of an earlier version to the current one, all or nothing, with
// the tables and indexes of a fresh set-up. An embedded file is rebuilt beside its place (the
// old one kept as FILE.before-upgrade-vN-TIME) and refused while a program uses its folder or
// has the file open. from: the version the database had (the current one when there was
// nothing to do).
bool upgradeServerDatabase(const plat::ConnectionParams& params, QString* error, int* from = nullptr);
bool upgradeLocalDatabase(const QString& file, QString* error, int* from = nullptr);

// An embedded server database file (a backup, say) is whole: SQLite's integrity check (with
// the program's pinyin ordering) and the version mark, of this version or, complete, of an
// earlier one (version: the one it has; 0 before the mark existed).
bool checkServerFile(const QString& file, QString* error, int* version = nullptr);

// Gives an operator a new password (digits, as the login wants them).
bool resetPassword(const plat::ConnectionParams& params, const QString& code, const QString& password, QString* error);

// Copies every row of an embedded server database (operators and rights included, with their
// iid) into a freshly set-up PostgreSQL database, in one transaction, and sets each identity
// past the copied rows so that the next save gets a new iid. Refused while a program uses the
// embedded file's folder.
bool copyEmbeddedToServer(const QString& sqliteFile, const plat::ConnectionParams& target, QString* error);

// The factory password of the administrator "admin" of a fresh system.
QString factoryPassword();

} // namespace dbsetup
