#include "batchwrite.h"

#include "dberror.h"
#include "drivercell.h"
#include "fieldtext.h"
#include "growingbytes.h"
#include "pgarray.h"
#include "pgcopy.h"
#include "valuecheck.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>
#include <QStringEncoder>

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <vector>

namespace plat {

BatchRows::BatchRows(QList<BatchColumn> columns) : m_columns(std::move(columns)), m_values(m_columns.size()) {}

int BatchRows::columnIndex(const QString& name) const
{
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns.at(c).name.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void BatchRows::append(const QVariantList& values, int sourceRow)
{
    Q_ASSERT_X(values.size() == m_columns.size(), "BatchRows", "one value per column");
    for (int c = 0; c < m_columns.size(); ++c)
        m_values[c].append(values.value(c));
    m_source.append(sourceRow);
}

QVariant BatchRows::value(int row, const QString& column) const
{
    const int c = columnIndex(column);
    Q_ASSERT_X(c >= 0, "BatchRows", "no such column");
    return m_values.at(c).at(row);
}

void BatchRows::setValue(int row, const QString& column, const QVariant& value)
{
    const int c = columnIndex(column);
    Q_ASSERT_X(c >= 0, "BatchRows", "no such column");
    m_values[c][row] = value;
}

void BatchRows::keepRows(const QVector<bool>& keep)
{
    for (QVariantList& values : m_values) {
        QVariantList kept;
        kept.reserve(values.size());
        for (int r = 0; r < values.size(); ++r)
            if (keep.at(r))
                kept.append(std::move(values[r]));
        values = std::move(kept);
    }
    QVector<int> source;
    for (int r = 0; r < m_source.size(); ++r)
        if (keep.at(r))
            source.append(m_source.at(r));
    m_source = std::move(source);
}

void BatchRows::keepLastPerKey(const QStringList& keyColumns)
{
    QVector<int> keys;
    for (const QString& k : keyColumns)
        keys.append(columnIndex(k));
    QHash<QString, int> last;
    last.reserve(size());
    auto keyOf = [&](int r) {
        if (keys.size() == 1)
            return m_values.at(keys.first()).at(r).toString();
        QString key;
        for (int c : keys) {
            key += m_values.at(c).at(r).toString();
            key += QChar(0); // no text holds it: keys of several columns stay apart
        }
        return key;
    };
    for (int r = 0; r < size(); ++r)
        last.insert(keyOf(r), r);
    if (last.size() == size())
        return; // every key once: every row stays
    QVector<bool> keep(size(), false);
    for (const int r : std::as_const(last))
        keep[r] = true;
    keepRows(keep);
}

void BatchRows::removeRowsIf(const std::function<bool(int row)>& drop)
{
    QVector<bool> keep(size());
    for (int r = 0; r < size(); ++r)
        keep[r] = !drop(r);
    keepRows(keep);
}

BatchRows BatchRows::row(int row) const
{
    BatchRows one(m_columns);
    for (int c = 0; c < m_columns.size(); ++c)
        one.m_values[c].append(m_values.at(c).at(row));
    one.m_source.append(m_source.at(row));
    return one;
}

namespace {

bool isNull(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

QString dateTimeText(const QVariant& v, bool withTime)
{
    // A date stands for its midnight as it is, never through the local time zone.
    if (v.metaType().id() == QMetaType::QDate)
        return storedDateTimeText(v.toDate(), QTime(0, 0));
    const QDateTime dt = v.toDateTime();
    return storedDateTimeText(dt.date(), withTime ? dt.time() : QTime(0, 0));
}

// The text a value binds as on SQLite by the dataset's binding rules: false for a value bound as
// a number or as NULL.
bool sqliteText(const QVariant& v, BatchType type, QString* text)
{
    if (type == BatchType::Text) {
        // A null QString inside a variant is no null variant, yet would bind as NULL: it binds
        // as '' like any empty text.
        *text = v.toString();
        return true;
    }
    if ((type == BatchType::Date || type == BatchType::DateTime) && !isNull(v)) {
        *text = dateTimeText(v, type == BatchType::DateTime);
        return true;
    }
    return false;
}

// Binds a value that binds as no text.
int bindSqliteValue(sqlite3_stmt* statement, int parameter, const QVariant& v, BatchType type)
{
    if (isNull(v))
        return sqlite3_bind_null(statement, parameter);
    switch (type) {
    case BatchType::Number: return sqlite3_bind_double(statement, parameter, v.toDouble());
    case BatchType::Integer: return sqlite3_bind_int64(statement, parameter, v.toLongLong());
    default: return sqlite3_bind_null(statement, parameter);
    }
}

// The texts of one statement's values in UTF-8, side by side in one buffer kept from statement
// to statement: SQLite binds them where they stand, with no copy and no conversion of its own.
class Utf8Texts {
public:
    static constexpr size_t none = size_t(-1);
    void clear()
    {
        m_bytes.clear();
        m_places.clear();
    }
    // The value's place: its text added, or none.
    void add(const QVariant& v, BatchType type)
    {
        QString text;
        if (!sqliteText(v, type, &text)) {
            m_places.push_back({none, 0});
            return;
        }
        const size_t at = m_bytes.size();
        char* start = m_bytes.take(size_t(m_encoder.requiredSpace(text.size())));
        char* end = m_encoder.appendToBuffer(start, text);
        m_bytes.truncate(at + size_t(end - start));
        m_places.push_back({at, int(end - start)});
    }
    // Binds the i-th value added, kept in the buffer until the next clear().
    int bind(sqlite3_stmt* statement, int parameter, size_t i, const QVariant& v, BatchType type) const
    {
        const Place place = m_places[i];
        if (place.at == none)
            return bindSqliteValue(statement, parameter, v, type);
        // An empty text is '' (never NULL), whatever the buffer holds yet.
        const char* text = place.size ? m_bytes.data() + place.at : "";
        return sqlite3_bind_text(statement, parameter, text, place.size, SQLITE_STATIC);
    }

private:
    struct Place {
        size_t at;
        int size;
    };
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    GrowingBytes m_bytes;
    std::vector<Place> m_places;
};

// One column as a PostgreSQL array literal, '{"a","b",NULL}'.
QString postgresArray(const QVariantList& values, BatchType type)
{
    QString out;
    out.reserve(values.size() * 12 + 2);
    out += QLatin1Char('{');
    for (int r = 0; r < values.size(); ++r) {
        if (r)
            out += QLatin1Char(',');
        const QVariant& v = values.at(r);
        if (type != BatchType::Text && isNull(v)) {
            out += QLatin1String("NULL");
            continue;
        }
        switch (type) {
        case BatchType::Text:
            appendPgArrayText(out, isNull(v) ? QString() : v.toString());
            break;
        case BatchType::Number: {
            const double d = v.toDouble();
            if (std::isnan(d))
                out += QLatin1String("NaN");
            else if (std::isinf(d))
                out += d > 0 ? QLatin1String("Infinity") : QLatin1String("-Infinity");
            else {
                // The shortest text that reads back as the same number.
                char text[32];
                const auto end = std::to_chars(text, text + sizeof text, d).ptr;
                out += QLatin1String(text, end - text);
            }
            break;
        }
        case BatchType::Integer: out += QString::number(v.toLongLong()); break;
        case BatchType::Date:
        case BatchType::DateTime:
            out += QLatin1Char('"') + dateTimeText(v, type == BatchType::DateTime) + QLatin1Char('"');
            break;
        }
    }
    out += QLatin1Char('}');
    return out;
}

const char* postgresArrayType(BatchType type)
{
    switch (type) {
    case BatchType::Text: return "text[]";
    case BatchType::Number: return "float8[]";
    case BatchType::Integer: return "int8[]";
    case BatchType::Date:
    case BatchType::DateTime: return "timestamp[]";
    }
    return "text[]";
}

QVector<int> indexesOf(const BatchRows& rows, const QStringList& names)
{
    QVector<int> indexes;
    if (names.isEmpty()) {
        for (int c = 0; c < rows.columns().size(); ++c)
            indexes.append(c);
        return indexes;
    }
    for (const QString& name : names) {
        const int c = rows.columnIndex(name);
        Q_ASSERT_X(c >= 0, "batchwrite", "a column the rows do not have");
        indexes.append(c);
    }
    return indexes;
}

QString joined(const BatchRows& rows, const QVector<int>& columns, const QString& prefix = {})
{
    QStringList names;
    for (int c : columns)
        names << prefix + rows.columns().at(c).name;
    return names.join(QLatin1Char(','));
}

// "(?,?,?),(?,?,?)": count rows of width placeholders.
QString placeholderRows(int count, int width)
{
    QString one = QStringLiteral("(");
    for (int c = 0; c < width; ++c)
        one += c ? QStringLiteral(",?") : QStringLiteral("?");
    one += QLatin1Char(')');
    QStringList all;
    for (int r = 0; r < count; ++r)
        all << one;
    return all.join(QLatin1Char(','));
}

// Statements kept prepared on a connection, the most recently used last: preparing a statement
// of many placeholders costs more than running it (SQLite matches each placeholder's name
// against the ones before it), preparing on PostgreSQL costs round trips, and a document's save
// runs the same few statements again and again. Given up when the connection closes.
class KeptStatements : public QObject {
public:
    static constexpr int kept = 16;
    explicit KeptStatements(Connection& connection) : QObject(connection.events())
    {
        setObjectName(QStringLiteral("batchwrite statements"));
        QObject::connect(connection.events(), &ConnectionEvents::aboutToClose, this, [this] {
            statements.clear();
            columnTypes.clear();
        });
    }
    struct Kept {
        QString text;
        std::unique_ptr<QSqlQuery> query;
    };
    std::vector<Kept> statements;
    // PostgreSQL: the type of each column (pg_type's name) by table, as a COPY needs them.
    QHash<QString, QHash<QString, QString>> columnTypes;
};

KeptStatements* keptStatements(Connection& connection)
{
    auto* owner = connection.events()->findChild<KeptStatements*>(QStringLiteral("batchwrite statements"),
                                                                   Qt::FindDirectChildrenOnly);
    return owner ? owner : new KeptStatements(connection);
}

QSqlQuery* keptStatement(Connection& connection, const QString& sql)
{
    std::vector<KeptStatements::Kept>& all = keptStatements(connection)->statements;
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (it->text == sql) {
            std::rotate(it, it + 1, all.end());
            return all.back().query.get();
        }
    }
    auto query = std::make_unique<QSqlQuery>(connection.database());
    query->setForwardOnly(true);
    if (!query->prepare(sql))
        throw dbErrorOf(query->lastError());
    if (int(all.size()) >= KeptStatements::kept)
        all.erase(all.begin());
    all.push_back({sql, std::move(query)});
    return all.back().query.get();
}

// The placeholders one SQLite statement takes on the connection (999 in older builds, many
// more in newer ones, where a whole document's lines go in one statement).
int placeholderLimit(Connection& connection)
{
    if (sqlite3* handle = sqliteHandle(connection.database()))
        return std::max(1, sqlite3_limit(handle, SQLITE_LIMIT_VARIABLE_NUMBER, -1));
    return 999;
}

// SQLite: the rows in chunks, statement(count) holding "(?,..),(?,..)" for count rows of the
// columns; the full-chunk statement and the rest's are each prepared once. The values go to
// SQLite's own statement directly: through the driver each value costs far more than its
// writing.
int runSqliteChunks(Connection& connection, const BatchRows& rows, const QVector<int>& columns,
                    const std::function<QString(int count)>& statement)
{
    const int perStatement = std::max(1, std::min(200, placeholderLimit(connection) / int(columns.size())));
    int affected = 0;
    Utf8Texts texts;
    for (int first = 0; first < rows.size(); first += perStatement) {
        const int count = std::min(perStatement, rows.size() - first);
        QSqlQuery* query = keptStatement(connection, statement(count));
        sqlite3_stmt* stmt = sqliteStatement(*query);
        if (!stmt)
            throw DbError(QStringLiteral("语句未能准备"));
        sqlite3* db = sqlite3_db_handle(stmt);
        auto fail = [&] {
            const QSqlError error(QString(), QString::fromUtf8(sqlite3_errmsg(db)), QSqlError::StatementError,
                                  QString::number(sqlite3_extended_errcode(db)));
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
            throw dbErrorOf(error);
        };
        texts.clear();
        for (int r = first; r < first + count; ++r)
            for (int c : columns)
                texts.add(rows.columnValues(c).at(r), rows.columns().at(c).type);
        int p = 1;
        for (int r = first; r < first + count; ++r)
            for (int c : columns) {
                if (texts.bind(stmt, p, size_t(p - 1), rows.columnValues(c).at(r), rows.columns().at(c).type) != SQLITE_OK)
                    fail();
                ++p;
            }
        int rc = SQLITE_ROW;
        while (rc == SQLITE_ROW)
            rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE)
            fail();
        affected += sqlite3_changes(db);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    return affected;
}

// PostgreSQL: one statement, the columns passed as arrays; unnest is "unnest(?,?..)" over them.
int runPostgres(Connection& connection, const BatchRows& rows, const QVector<int>& columns,
                const std::function<QString(const QString& unnest)>& statement)
{
    QStringList args;
    for (int c : columns)
        args << QStringLiteral("cast(? as %1)").arg(QLatin1String(postgresArrayType(rows.columns().at(c).type)));
    QSqlQuery& query = *keptStatement(connection, statement(QStringLiteral("unnest(") + args.join(QLatin1Char(',')) + QLatin1Char(')')));
    int p = 0;
    for (int c : columns)
        query.bindValue(p++, postgresArray(rows.columnValues(c), rows.columns().at(c).type));
    if (!query.exec())
        throw dbErrorOf(query.lastError());
    return query.numRowsAffected();
}

// From this many rows on, PostgreSQL gets the rows of an insert by COPY: two round trips instead
// of one, but the server reads them far faster than array literals.
constexpr int copyFromRows = 64;

// How a value goes into a COPY so that the column ends up holding what the array statement
// stores (its array's type cast to the column's type on assignment); None where the two could
// differ, and the array statement is used.
enum class CopyForm { None, Text, ShortestNumber, Number15, Integer, DateTime };

CopyForm copyForm(BatchType type, const QString& columnType)
{
    const auto is = [&](std::initializer_list<const char*> names) {
        return std::any_of(names.begin(), names.end(), [&](const char* n) { return columnType == QLatin1String(n); });
    };
    switch (type) {
    case BatchType::Text: return is({"text", "varchar", "bpchar"}) ? CopyForm::Text : CopyForm::None;
    case BatchType::Number:
        // float8 to numeric goes through its 15 significant digits.
        return is({"float8"}) ? CopyForm::ShortestNumber : is({"numeric"}) ? CopyForm::Number15 : CopyForm::None;
    case BatchType::Integer: return is({"int2", "int4", "int8", "float8", "numeric"}) ? CopyForm::Integer : CopyForm::None;
    case BatchType::Date:
    case BatchType::DateTime: return is({"timestamp", "timestamptz", "date"}) ? CopyForm::DateTime : CopyForm::None;
    }
    return CopyForm::None;
}

const QHash<QString, QString>& columnTypes(Connection& connection, const QString& table)
{
    QHash<QString, QHash<QString, QString>>& all = keptStatements(connection)->columnTypes;
    const auto found = all.constFind(table);
    if (found != all.cend())
        return *found;
    QSqlQuery* query = keptStatement(connection, QStringLiteral(
        "select a.attname, t.typname from pg_attribute a join pg_type t on t.oid = a.atttypid "
        "where a.attrelid = cast(? as regclass) and a.attnum > 0 and not a.attisdropped"));
    query->bindValue(0, table);
    if (!query->exec())
        throw dbErrorOf(query->lastError());
    QHash<QString, QString> types;
    while (query->next())
        types.insert(query->value(0).toString(), query->value(1).toString());
    query->finish();
    return all[table] = types;
}

void appendNumber(CopyRows& out, double d, bool digits15)
{
    if (std::isnan(d))
        return out.plain("NaN", 3);
    if (std::isinf(d))
        return d > 0 ? out.plain("Infinity", 8) : out.plain("-Infinity", 9);
    char text[32];
    const auto end = digits15 ? std::to_chars(text, text + sizeof text, d, std::chars_format::general, 15).ptr
                              : std::to_chars(text, text + sizeof text, d).ptr;
    out.plain(text, size_t(end - text));
}

// The rows by COPY; -1 when the columns' types or the connection do not allow it.
int copyPostgres(Connection& connection, const QString& table, const BatchRows& rows, const QVector<int>& columns)
{
    const QHash<QString, QString>& types = columnTypes(connection, table);
    QVector<CopyForm> forms;
    for (int c : columns) {
        forms.append(copyForm(rows.columns().at(c).type, types.value(rows.columns().at(c).name.toLower())));
        if (forms.back() == CopyForm::None)
            return -1;
    }
    CopyRows out;
    for (int r = 0; r < rows.size(); ++r) {
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant& v = rows.columnValues(columns.at(i)).at(r);
            const CopyForm form = forms.at(i);
            if (form == CopyForm::Text)
                out.text(isNull(v) ? QString() : v.toString()); // '' (never NULL)
            else if (isNull(v))
                out.null();
            else if (form == CopyForm::Integer) {
                char text[24];
                const auto end = std::to_chars(text, text + sizeof text, v.toLongLong()).ptr;
                out.plain(text, size_t(end - text));
            } else if (form == CopyForm::DateTime)
                out.text(dateTimeText(v, rows.columns().at(columns.at(i)).type == BatchType::DateTime));
            else
                appendNumber(out, v.toDouble(), form == CopyForm::Number15);
            out.endField(i == columns.size() - 1);
        }
    }
    return pgCopyIn(connection, QStringLiteral("copy %1(%2) from stdin").arg(table, joined(rows, columns)).toUtf8(), out);
}

// Inside the caller's transaction the call adds no savepoint of its own (two more statements,
// each a round trip on PostgreSQL): the caller's transaction or savepoint takes it back.
template <typename F>
int atomically(Connection& connection, F&& write)
{
    if (connection.inTransaction())
        return connection.send(write);
    Transaction transaction(connection);
    const int affected = connection.send(write);
    transaction.commit();
    return affected;
}

// The rule of every bound value (valueRefusal), for the columns a statement writes or matches:
// nothing the databases would mangle or refuse in their own words is sent.
void refuseUnstorable(const BatchRows& rows, const QVector<int>& columns)
{
    for (int c : columns)
        for (const QVariant& v : rows.columnValues(c)) {
            const QString refusal = valueRefusal(v);
            if (!refusal.isEmpty())
                throw UserError(refusal);
        }
}

QString valueNames(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("c%1").arg(i);
    return names.join(QLatin1Char(','));
}

} // namespace

int insertRows(Connection& connection, const QString& table, const BatchRows& rows, const QStringList& columnNames)
{
    if (rows.isEmpty())
        return 0;
    const QVector<int> columns = indexesOf(rows, columnNames);
    refuseUnstorable(rows, columns);
    const QString head = QStringLiteral("insert into %1(%2) ").arg(table, joined(rows, columns));
    return atomically(connection, [&] {
        if (connection.backend() == Backend::Postgres) {
            if (rows.size() >= copyFromRows) {
                const int copied = copyPostgres(connection, table, rows, columns);
                if (copied >= 0)
                    return copied;
            }
            return runPostgres(connection, rows, columns, [&](const QString& unnest) {
                return head + QStringLiteral("select * from ") + unnest;
            });
        }
        return runSqliteChunks(connection, rows, columns, [&](int count) {
            return head + QStringLiteral("values ") + placeholderRows(count, int(columns.size()));
        });
    });
}

int deleteByKeys(Connection& connection, const QString& table, const BatchRows& rows, const QStringList& keyColumns)
{
    if (rows.isEmpty())
        return 0;
    const QVector<int> keys = indexesOf(rows, keyColumns);
    refuseUnstorable(rows, keys);
    const QString head = QStringLiteral("delete from %1 where (%2) in ").arg(table, joined(rows, keys));
    return atomically(connection, [&] {
        if (connection.backend() == Backend::Postgres)
            return runPostgres(connection, rows, keys, [&](const QString& unnest) {
                return head + QStringLiteral("(select * from ") + unnest + QLatin1Char(')');
            });
        return runSqliteChunks(connection, rows, keys, [&](int count) {
            return head + QStringLiteral("(values ") + placeholderRows(count, int(keys.size())) + QLatin1Char(')');
        });
    });
}

int updateByKeys(Connection& connection, const QString& table, const BatchRows& rows, const QStringList& keyColumns,
                 const QStringList& setColumns)
{
    if (rows.isEmpty())
        return 0;
    const QVector<int> keys = indexesOf(rows, keyColumns);
    QVector<int> sets;
    if (setColumns.isEmpty()) {
        for (int c = 0; c < rows.columns().size(); ++c)
            if (!keys.contains(c))
                sets.append(c);
    } else {
        sets = indexesOf(rows, setColumns);
    }
    // The values' columns: keys first, then the columns set.
    const QVector<int> columns = keys + sets;
    refuseUnstorable(rows, columns);
    const bool postgres = connection.backend() == Backend::Postgres;
    auto valueColumn = [&](int i) { return postgres ? QStringLiteral("v.c%1").arg(i) : QStringLiteral("v.column%1").arg(i + 1); };
    QStringList assignments;
    for (int i = 0; i < sets.size(); ++i)
        assignments << rows.columns().at(sets.at(i)).name + QLatin1Char('=') + valueColumn(int(keys.size()) + i);
    QStringList matches;
    for (int i = 0; i < keys.size(); ++i)
        matches << table + QLatin1Char('.') + rows.columns().at(keys.at(i)).name + QLatin1Char('=') + valueColumn(i);
    const QString set = QStringLiteral("update %1 set %2 from ").arg(table, assignments.join(QLatin1Char(',')));
    const QString where = QStringLiteral(" where ") + matches.join(QStringLiteral(" and "));
    return atomically(connection, [&] {
        if (postgres)
            return runPostgres(connection, rows, columns, [&](const QString& unnest) {
                return set + unnest + QStringLiteral(" as v(") + valueNames(int(columns.size())) + QLatin1Char(')') + where;
            });
        return runSqliteChunks(connection, rows, columns, [&](int count) {
            return set + QStringLiteral("(values ") + placeholderRows(count, int(columns.size())) + QStringLiteral(") as v")
                   + where;
        });
    });
}

} // namespace plat
