#pragma once
#include "connection.h"

#include <QString>
#include <QStringList>

// Creating the two databases of a fresh system: the tables from the schema files and the rows a
// fresh system needs (the administrator with every right, the function list behind the rights
// editor, the option lists).
namespace dbsetup {

// The statements of a schema file shipped with the program ("server.sqlite.sql", ...).
QStringList schemaStatements(const QString& fileName);

// Runs statements on an open connection in one transaction; stops at the first error.
bool runStatements(plat::Connection& connection, const QStringList& statements, QString* error);

// Creates the server database that these parameters name: a SQLite file, or a PostgreSQL
// database (created with Chinese pinyin ordering). An existing database is refused unless
// overwrite is set.
bool createServerDatabase(const plat::ConnectionParams& params, bool overwrite, QString* error);
// Creates the local database file.
bool createLocalDatabase(const QString& file, bool overwrite, QString* error);

// The factory password of the administrator "admin" of a fresh system.
QString factoryPassword();

} // namespace dbsetup
