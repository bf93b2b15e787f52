/*
 * Reads a result cell straight from SQLite's statement or libpq's result, reached through the
 * handles Qt's drivers expose, so no QVariant is built for it. libpq's three readers are looked up
 * once, through libpqSymbol, from the library Qt's PostgreSQL driver already loaded. For
 * PostgreSQL, pgRow finds the result and row index, pgTextOf picks how the column's text reads,
 * and postgresCell parses it. A cell whose text does not parse in full keeps the kind Other, so
 * the caller falls back to the driver's variant.
 */
#include "drivercell.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>
#include <QVariant>

#include <sqlite3.h>

#include <dlfcn.h>

#include <charconv>

namespace plat {

namespace {

// libpq's readers of a result.
struct PgReaders {
    // Null until looked up; ok is true only when all three were found.
    char* (*value)(const pg_result*, int, int) = nullptr;
    int (*length)(const pg_result*, int, int) = nullptr;
    int (*isNull)(const pg_result*, int, int) = nullptr;
    bool ok = false;
};

const PgReaders& pgReaders()
{
    // The lookup runs once, on the first call; if libpq was not loaded by then, the readers stay
    // null and ok stays false from then on.
    static const PgReaders readers = [] {
        PgReaders r;
        loadLibpqFunction(r.value, "PQgetvalue");
        loadLibpqFunction(r.length, "PQgetlength");
        loadLibpqFunction(r.isNull, "PQgetisnull");
        r.ok = r.value && r.length && r.isNull;
        return r;
    }();
    return readers;
}

// The driver's own pointer inside a handle the Qt driver gives, when it is of the type named.
template <typename T>
T* driverPointer(const QVariant& handle, const char* typeName)
{
    // The variant holds the driver's pointer itself, so constData points at that pointer. The type
    // name must match exactly, e.g. "sqlite3*".
    return handle.isValid() && qstrcmp(handle.typeName(), typeName) == 0 ? *static_cast<T* const*>(handle.constData())
                                                                          : nullptr;
}

} // namespace

void* libpqSymbol(const char* name)
{
    // RTLD_NOLOAD only finds a library already in the process and never loads one, so this returns
    // null when the driver has not loaded libpq.
    void* libpq = dlopen("libpq.so.5", RTLD_LAZY | RTLD_NOLOAD);
    if (!libpq)
        return nullptr;
    void* symbol = dlsym(libpq, name);
    // This drops only the reference this dlopen added.
    dlclose(libpq); // the driver keeps it loaded
    return symbol;
}

sqlite3_stmt* sqliteStatement(const QSqlQuery& query)
{
    const QSqlResult* result = query.result();
    return result ? driverPointer<sqlite3_stmt>(result->handle(), "sqlite3_stmt*") : nullptr;
}

sqlite3* sqliteHandle(const QSqlDatabase& database)
{
    const QSqlDriver* driver = database.driver();
    return driver ? driverPointer<sqlite3>(driver->handle(), "sqlite3*") : nullptr;
}

pg_conn* pgConnection(const QSqlDatabase& database)
{
    const QSqlDriver* driver = database.driver();
    if (!driver)
        return nullptr;
    const QVariant handle = driver->handle();
    // The handle's type may be named either "pg_conn*" or "PGconn*", and both are accepted.
    return handle.isValid() && qstrcmp(handle.typeName(), "pg_conn*") == 0 ? driverPointer<pg_conn>(handle, "pg_conn*")
                                                                          : driverPointer<pg_conn>(handle, "PGconn*");
}

DriverCell sqliteCell(sqlite3_stmt* statement, int column)
{
    DriverCell c;
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL: c.kind = DriverCell::Kind::Null; break;
    case SQLITE_INTEGER:
        c.kind = DriverCell::Kind::Integer;
        c.integer = sqlite3_column_int64(statement, column);
        break;
    case SQLITE_FLOAT:
        c.kind = DriverCell::Kind::Number;
        c.number = sqlite3_column_double(statement, column);
        break;
    case SQLITE_TEXT:
        c.kind = DriverCell::Kind::Text;
        // The bytes belong to SQLite, and the view is not null-terminated; its length comes from
        // sqlite3_column_bytes.
        c.text = std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                  size_t(sqlite3_column_bytes(statement, column)));
        break;
    // A blob keeps the kind Other.
    default: break; // a blob
    }
    return c;
}

PgText pgTextOf(int metaType)
{
    switch (metaType) {
    case QMetaType::Int:
    case QMetaType::LongLong: return PgText::Integer;
    case QMetaType::Double: return PgText::Number;
    case QMetaType::Bool: return PgText::Boolean;
    case QMetaType::QString:
    case QMetaType::QDate:
    case QMetaType::QDateTime: return PgText::Text;
    default: return PgText::Other;
    }
}

const pg_result* pgRow(const QSqlQuery& query, int* row)
{
    const QSqlResult* result = query.result();
    if (!result)
        return nullptr;
    const QVariant handle = result->handle();
    const char* type = handle.typeName();
    // This returns null when libpq's readers are missing, so postgresCell, which calls them
    // unchecked, may run only on a result this gave back.
    if (!type || (qstrcmp(type, "pg_result*") != 0 && qstrcmp(type, "PGresult*") != 0) || !pgReaders().ok)
        return nullptr;
    // A forward-only query holds one row per result.
    *row = query.isForwardOnly() ? 0 : query.at();
    return *static_cast<const pg_result* const*>(handle.constData());
}

DriverCell postgresCell(const pg_result* result, int row, int column, PgText text)
{
    const PgReaders& pq = pgReaders();
    DriverCell c;
    if (pq.isNull(result, row, column)) {
        c.kind = DriverCell::Kind::Null;
        return c;
    }
    const char* value = pq.value(result, row, column);
    const char* end = value + pq.length(result, row, column);
    switch (text) {
    case PgText::Integer: {
        // The whole text must be consumed: "12" reads as Integer 12, while "1e3" stops at 'e' and
        // stays Other.
        const auto [at, error] = std::from_chars(value, end, c.integer);
        if (error == std::errc() && at == end)
            c.kind = DriverCell::Kind::Integer;
        break;
    }
    case PgText::Number: {
        const auto [at, error] = std::from_chars(value, end, c.number);
        if (error == std::errc() && at == end)
            c.kind = DriverCell::Kind::Number;
        break; // "NaN", "Infinity": as the driver reads them
    }
    case PgText::Boolean:
        c.kind = DriverCell::Kind::Integer;
        // PostgreSQL's text for true is "t", so any other text reads 0.
        c.integer = value[0] == 't' ? 1 : 0;
        break;
    case PgText::Text:
        c.kind = DriverCell::Kind::Text;
        c.text = std::string_view(value, size_t(end - value));
        break;
    case PgText::Other: break;
    }
    return c;
}

} // namespace plat
