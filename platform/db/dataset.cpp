/*
 * Runs one SQL statement with named parameters on a Connection and keeps the result column by
 * column, each in a typed store until a value does not fit it. open() goes through runStatement,
 * which reuses the prepared query while the SQL and the connection's generation stay the same;
 * readFields then sets each column's kind and store, and startReading reads the first rows. The
 * rest is read in timed slices off a zero-interval timer, or all at once when the connection is
 * about to run another statement. Fetch lives only while rows remain; finishFetch ends it and
 * settles kinds known only from values.
 */
#include "dataset.h"

#include "columnstore.h"
#include "dberror.h"
#include "drivercell.h"
#include "statementscan.h"
#include "valuecheck.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QTimer>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace plat {

// The reading of a result still under way.
struct Dataset::Fetch {
    // SQLite's sqlite3_stmt, stepped directly by readRows; null for PostgreSQL, whose rows come
    // through m_query.
    void* stmt = nullptr; // SQLite: the statement, read directly; otherwise the driver's query
    // True while stmt stands on a row not yet kept.
    bool hasRow = false;
    // Per column: its kind is decided from the values once the last row is read.
    QVector<bool> fromValues;
    // Text to its index in m_strings, for texts that arrive as QString; textIds finds texts that
    // arrive as UTF-8 bytes, in the same list.
    QHash<QString, quint32> known; // the shared strings so far
    TextIds textIds;
    std::vector<TextLookups> textLookups; // per column
    QVector<PgText> pgText; // PostgreSQL: how each column's text reads
    // Calls fetchAll when the connection is about to run another statement; cut when the reading
    // ends.
    QMetaObject::Connection hook;
    // Rows below this index have been told; toldAt times the last telling.
    int told = 0; // the rows rowsFetched and opened have told of
    QElapsedTimer toldAt;
};

Dataset::Dataset(QString name, Connection* connection, QObject* parent)
    : QObject(parent), m_name(std::move(name)), m_conn(connection)
{
    setObjectName(m_name);
    // Each slice of a long result waits its turn behind the window's input and timers (a posted
    // call would go before them, slice after slice).
    m_sliceTimer = new QTimer(this);
    // Single-shot, so each fetchSlice starts the next one only while rows remain.
    m_sliceTimer->setSingleShot(true);
    m_sliceTimer->setInterval(0);
    connect(m_sliceTimer, &QTimer::timeout, this, &Dataset::fetchSlice);
    // Without a connection nothing can close under the dataset, so there is no hook.
    if (m_conn)
        connect(m_conn->events(), &ConnectionEvents::aboutToClose, this, &Dataset::forgetPrepared);
}

void Dataset::close()
{
    // closed is emitted only for a dataset that was open.
    const bool was = m_active;
    m_active = false;
    // Ending a read cuts the aboutToRun hook first, so no fetchAll runs on a query whose result
    // finish() has just released; no readFinished is emitted here.
    if (m_fetch) {
        disconnect(m_fetch->hook);
        m_fetch.reset();
        if (m_query)
            m_query->finish();
    }
    clearRows();
    m_fieldNames.clear();
    m_fieldIndex.clear();
    m_kinds.clear();
    m_current = -1;
    m_eof = m_bof = true;
    if (was)
        emit closed();
}

void Dataset::clearRows()
{
    // Swapping in empty containers frees the memory of a large result, which clear() would keep.
    std::vector<Column>().swap(m_columns);
    m_rowCount = 0;
    m_strings = QVector<QString>();
}

void Dataset::setSql(const QString& statement)
{
    // Parameters belong to the statement, so they are set after setSql; the prepared query stays
    // until runOnce sees that the text changed.
    close();
    m_sql = statement;
    m_params.clear();
}

void Dataset::setParam(const QString& name, const QVariant& value)
{
    // Kept under the lower-cased name; runOnce looks each one up by the name the statement scan
    // gives, unchanged.
    m_params.insert(name.toLower(), value);
}

QString Dataset::preparedSql() const
{
    return scanStatement(m_sql, m_conn->backend()).sql;
}

QVariant Dataset::bindable(const QVariant& value, bool likePattern) const
{
    const bool sqlite = m_conn->backend() == Backend::Sqlite;
    // Invalid and null values alike bind as the typed NULL of nullValue().
    if (!value.isValid() || value.isNull())
        return nullValue();
    switch (value.metaType().id()) {
    case QMetaType::QString: {
        QString text = value.toString();
        // A null QString binds as an empty text, not as NULL.
        if (text.isNull())
            text = QStringLiteral("");
        return text;
    }
    case QMetaType::QDate:
        // Dates and date-times go as text in the stored form, in the C locale so the digits never
        // localize; a date gets midnight, a date-time loses its milliseconds and its zone.
        return QLocale::c().toString(value.toDate(), u"yyyy-MM-dd") + QLatin1String(" 00:00:00");
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return QLocale::c().toString(dt.date(), u"yyyy-MM-dd") + QLatin1Char(' ')
               + QLocale::c().toString(dt.time(), u"HH:mm:ss");
    }
    case QMetaType::Bool:
        // SQLite has no boolean type: the value goes as 1 or 0.
        return sqlite ? QVariant(value.toBool() ? 1 : 0) : value;
    default:
        return value;
    }
}

Dataset::~Dataset() = default;

void Dataset::forgetPrepared()
{
    // -1 when no read was under way: then nothing is told.
    const int untold = m_fetch ? m_fetch->told : -1;
    if (m_fetch) {
        // The connection closes: the rows read so far stay.
        disconnect(m_fetch->hook);
        m_fetch.reset();
    }
    // Drops the query while the connection still exists; runOnce then prepares the statement
    // again.
    m_query.reset();
    m_querySql.clear();
    m_directSql.clear();
    // A read cut short still tells the rows read but not yet told, then readFinished, so nothing
    // waits for rows that will not come.
    if (untold >= 0) {
        if (m_rowCount > untold)
            emit rowsFetched(untold, m_rowCount - 1);
        emit readFinished();
    }
}

QSqlQuery& Dataset::runStatement()
{
    // Through send: outside a transaction, a statement failing on a lost server runs once more on
    // the reopened connection, so runOnce must bear being called twice.
    return m_conn->send([this]() -> QSqlQuery& { return runOnce(); });
}

QSqlQuery& Dataset::runOnce()
{
    auto fail = [](const QSqlError& e) { throw dbErrorOf(e); };
    // A closed connection voids the prepared query too, since a reopened one brings a new
    // generation.
    if (!m_conn->isOpen()) {
        forgetPrepared();
        throw DbError(QStringLiteral("数据库连接已关闭"));
    }
    // Before anything reaches the connection (preparing too): a dataset still reading its rows
    // reads the rest, which PostgreSQL would drop otherwise.
    emit m_conn->events()->aboutToRun();
    // Prepared again when there is no query, the connection was reopened (its generation changed)
    // or setSql gave another text; otherwise only the binding and the execution repeat.
    if (!m_query || m_queryGeneration != m_conn->generation() || m_querySql != m_sql) {
        forgetPrepared();
        // The scan gives the driver's SQL and the parameter names in placeholder order.
        const ScannedStatement p = scanStatement(m_sql, m_conn->backend());
        m_query = std::make_unique<QSqlQuery>(m_conn->database());
        m_query->setForwardOnly(true);
        m_query->setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        // PostgreSQL sends the rows of a statement prepared by the driver (run by EXECUTE) only
        // once it holds them all, so a long list would show nothing until then: a statement
        // without parameters runs as it stands.
        m_directSql = m_conn->backend() == Backend::Postgres && p.params.isEmpty() ? p.sql : QString();
        if (m_directSql.isEmpty() && !m_query->prepare(p.sql)) {
            // The error is taken before forgetPrepared destroys the query that holds it.
            const QSqlError e = m_query->lastError();
            forgetPrepared();
            fail(e);
        }
        m_querySql = m_sql;
        m_queryGeneration = m_conn->generation();
        m_queryParams = p.params;
        m_queryLike = p.likeParam;
    }
    QSqlQuery& query = *m_query;
    // Bound by position in the scan's order; a name never set binds NULL, and a refused value
    // stops everything before the statement runs. Example: for parameters a and b with only a set,
    // slot 0 gets a and slot 1 NULL.
    for (int i = 0; i < m_queryParams.size(); ++i) {
        const auto it = m_params.constFind(m_queryParams.at(i));
        if (it != m_params.constEnd()) {
            const QString refusal = valueRefusal(it.value());
            if (!refusal.isEmpty())
                throw UserError(refusal);
        }
        query.bindValue(i, it == m_params.constEnd() ? nullValue() : bindable(it.value(), m_queryLike.at(i)));
    }
    if (!(m_directSql.isEmpty() ? query.exec() : query.exec(m_directSql)))
        fail(query.lastError());
    return query;
}

void Dataset::open()
{
    close();
    QSqlQuery& q = runStatement();
    const QSqlRecord rec = q.record();
    // Only SQLite gives its statement for direct reading; readRows takes the driver path when it
    // is null.
    sqlite3_stmt* stmt = m_conn->backend() == Backend::Sqlite ? sqliteStatement(q) : nullptr;
    // readFields sizes the columns before any row is kept.
    const QVector<bool> fromValues = readFields(rec, stmt);
    startReading(rec, stmt, fromValues);

    m_active = true;
    // startReading has read the first rows, or all of them, so the count here may still grow.
    m_current = m_rowCount == 0 ? -1 : 0;
    m_bof = true;
    m_eof = m_rowCount == 0;
    emit opened();
    emit currentChanged(m_current);
}

QVector<bool> Dataset::readFields(const QSqlRecord& rec, sqlite3_stmt* stmt)
{
    const int n = rec.count();
    m_fieldNames.reserve(n);
    m_kinds.resize(n);
    QVector<bool> fromValues(n, false);
    for (int i = 0; i < n; ++i) {
        const QString fname = rec.fieldName(i);
        m_fieldNames << fname;
        // A later column with the same lower-cased name replaces an earlier one, so the last wins.
        m_fieldIndex.insert(fname.toLower(), i);
        // A column named iid, in any case, is AutoInc whatever its type.
        if (fname.compare(QLatin1String("iid"), Qt::CaseInsensitive) == 0) {
            m_kinds[i] = FieldKind::AutoInc;
        } else if (stmt) {
            const char* declared = sqlite3_column_decltype(stmt, i);
            m_kinds[i] = kindOfDeclared(declared);
            // An expression column declares no type: it starts in the variant store and its kind
            // is settled at finishFetch.
            fromValues[i] = !declared || !*declared;
        } else {
            m_kinds[i] = kindOfMetaType(rec.field(i).metaType().id());
        }
    }
    m_columns.resize(n);
    for (int i = 0; i < n; ++i)
        m_columns[i].store = fromValues[i] ? Column::Store::Variant : Column::storeFor(m_kinds[i]);
    return fromValues;
}

void Dataset::startReading(const QSqlRecord& rec, sqlite3_stmt* stmt, const QVector<bool>& fromValues)
{
    const int n = rec.count();
    m_fetch = std::make_unique<Fetch>();
    Fetch* f = m_fetch.get();
    f->stmt = stmt;
    // The driver has stepped to the first row already; a data count of zero means the result is
    // empty.
    f->hasRow = stmt && sqlite3_data_count(stmt) > 0;
    f->fromValues = fromValues;
    f->textLookups.resize(size_t(n));
    if (m_conn->backend() == Backend::Postgres)
        for (int i = 0; i < n; ++i)
            f->pgText << pgTextOf(rec.field(i).metaType().id());
    // A long result shows its first rows at once; the rest is read while the window waits for
    // input, or as soon as anything needs every row or the connection is used again.
    const bool everyRowNow = std::any_of(fromValues.cbegin(), fromValues.cend(), [](bool b) { return b; });
    // A column judged from its values needs all of them before its kind is known, so then every
    // row is read now; otherwise readRows returns true when rows may remain after the first 20000,
    // and the rest follow by slices.
    if (readRows(everyRowNow ? -1 : 20000)) {
        f->told = m_rowCount;
        f->toldAt.start();
        // Any other statement on the connection first reads the rest of this result.
        f->hook = connect(m_conn->events(), &ConnectionEvents::aboutToRun, this, &Dataset::fetchAll);
        m_sliceTimer->start();
    } else {
        finishFetch();
    }
}

quint32 Dataset::internText(const QString& text)
{
    Fetch* f = m_fetch.get();
    const auto it = f->known.constFind(text);
    if (it != f->known.constEnd())
        return it.value();
    // A new text takes the next index of m_strings: with 10 texts kept, the first unseen one gets
    // id 10.
    const quint32 id = quint32(m_strings.size());
    m_strings.append(text);
    f->known.insert(text, id);
    return id;
}

void Dataset::turnIntoVariants(int column)
{
    std::vector<QVariant> values;
    // One more than the rows kept, for the value keepValue adds next.
    values.reserve(size_t(m_rowCount) + 1);
    // valueRef reads each row from the old store before that store is freed.
    for (int r = 0; r < m_rowCount; ++r)
        values.push_back(valueRef(r, column));
    m_columns[column].turnIntoVariants(std::move(values));
}

void Dataset::keepValue(int column, const QVariant& v)
{
    using Store = Column::Store;
    Column& col = m_columns[column];
    const bool null = v.isNull();
    const int type = v.metaType().id();
    // A store takes a NULL as a placeholder 0 with its null flag; a value of another type clears
    // fits, and the column turns into variants before the value is kept.
    bool fits = true;
    switch (col.store) {
    case Store::Number:
        // Integers widen to double in a Number store.
        fits = null || type == QMetaType::Double || type == QMetaType::LongLong || type == QMetaType::Int
               || type == QMetaType::Float || type == QMetaType::ULongLong || type == QMetaType::UInt;
        if (fits)
            col.numbers.push_back(null ? 0.0 : v.toDouble());
        break;
    case Store::Integer:
    case Store::Boolean:
        // A bool goes in as 0 or 1.
        fits = null || type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::Bool
               || type == QMetaType::UInt || type == QMetaType::Short || type == QMetaType::UShort;
        if (fits)
            col.integers.push_back(null ? 0 : v.toLongLong());
        break;
    case Store::WallClock: {
        qint64 wall = 0;
        if (null) {
        } else if (type == QMetaType::QString) {
            const QString& text = *static_cast<const QString*>(v.constData());
            // The stored form is parsed without allocating; anything else goes through
            // parseStoredDateTime, and text that neither reads turns the column into variants.
            wall = parseWallClock(text.utf16(), text.size());
            if (wall < 0) {
                // Another stored form ("yyyy-MM-ddTHH:mm:ss.zzz"): as the reader knows it.
                const QDateTime dt = parseStoredDateTime(v.toString());
                wall = dt.isValid() ? wallClockOf(dt.date(), dt.time()) : -1;
            }
        } else if (type == QMetaType::QDateTime) {
            // Wall-clock date and time as stored, whatever zone the driver assumed.
            const QDateTime dt = v.toDateTime();
            wall = wallClockOf(dt.date(), dt.time());
        } else if (type == QMetaType::QDate) {
            wall = wallClockOf(v.toDate(), QTime(0, 0));
        } else {
            wall = -1;
        }
        fits = wall >= 0;
        if (fits)
            col.integers.push_back(wall);
        break;
    }
    case Store::Text:
        fits = null || type == QMetaType::QString;
        if (fits)
            col.texts.push_back(null ? 0 : internText(*static_cast<const QString*>(v.constData())));
        break;
    case Store::Variant: break;
    }
    if (!fits)
        turnIntoVariants(column);
    // Both a column already in variants and one that just turned into them keep the value here.
    if (col.store == Store::Variant) {
        QVariant kept = v;
        // A variant in a DateTime column holds a date-time when its text parses, and one in a
        // Boolean column holds a bool, so readers see the same types as from the typed stores.
        if (!null && m_kinds[column] == FieldKind::DateTime && type == QMetaType::QString) {
            const QDateTime dt = parseStoredDateTime(kept.toString());
            if (dt.isValid())
                kept = dt;
        } else if (!null && m_kinds[column] == FieldKind::Boolean) {
            kept = kept.toBool();
        }
        col.variants.push_back(std::move(kept));
    }
    // m_rowCount is still the index of the row being read: readRows counts the row only after
    // every column is kept.
    col.noteNull(m_rowCount, null);
}

bool Dataset::keepCell(int column, const DriverCell& cell)
{
    using Store = Column::Store;
    using Kind = DriverCell::Kind;
    Column& col = m_columns[column];
    // Returning false hands the cell to keepValue, which can turn the column into variants; every
    // false return comes before anything is pushed, so a value is never kept twice.
    if (col.store == Store::Variant || cell.kind == Kind::Other)
        return false;
    if (cell.kind == Kind::Null) {
        switch (col.store) {
        case Store::Number: col.numbers.push_back(0); break;
        case Store::Text: col.texts.push_back(0); break;
        // Integer, Boolean and WallClock stores all keep their values in integers.
        default: col.integers.push_back(0); break;
        }
        col.noteNull(m_rowCount, true);
        return true;
    }
    switch (col.store) {
    case Store::Number:
        if (cell.kind == Kind::Number)
            col.numbers.push_back(cell.number);
        else if (cell.kind == Kind::Integer)
            col.numbers.push_back(double(cell.integer));
        else
            return false;
        break;
    case Store::Integer:
    case Store::Boolean:
        if (cell.kind != Kind::Integer)
            return false;
        col.integers.push_back(cell.integer);
        break;
    case Store::WallClock: {
        // Only text in the exact stored form is taken here; keepValue tries the other forms.
        const qint64 wall = cell.kind == Kind::Text ? parseWallClock(cell.text.data(), qsizetype(cell.text.size())) : -1;
        if (wall < 0)
            return false;
        col.integers.push_back(wall);
        break;
    }
    case Store::Text: {
        if (cell.kind != Kind::Text)
            return false;
        const std::string_view bytes = cell.text;
        const auto keepNew = [&] {
            m_strings.append(QString::fromUtf8(bytes.data(), qsizetype(bytes.size())));
            return quint32(m_strings.size() - 1);
        };
        TextLookups& lookups = m_fetch->textLookups[size_t(column)];
        // A column whose texts seldom repeat keeps each one as new, without hashing it.
        if (lookups.bypass) {
            col.texts.push_back(keepNew());
            break;
        }
        // Ids below the count before the lookup are texts kept earlier: with 10 kept, id 3 counts
        // as found and id 10 as new.
        const quint32 known = quint32(m_strings.size());
        const quint32 id = m_fetch->textIds.idOf(bytes, keepNew);
        lookups.count(id < known);
        col.texts.push_back(id);
        break;
    }
    case Store::Variant: return false;
    }
    col.noteNull(m_rowCount, false);
    return true;
}

bool Dataset::readRows(int limit)
{
    // Values that fit their column's store go in straight from the driver's row, without a
    // variant and, for a text seen before, without a new string; the driver makes a variant
    // of any other.
    Fetch& f = *m_fetch;
    // A limit below zero reads to the end; the result is true when rows may remain.
    const int n = int(m_columns.size());
    int read = 0;
    if (!f.stmt) {
        while (limit < 0 || read < limit) {
            if (!m_query->next())
                return false;
            int row = 0;
            // pgRow gives the libpq result and row for direct reading; without it every value
            // comes through the driver as a variant.
            const pg_result* result = f.pgText.isEmpty() ? nullptr : pgRow(*m_query, &row);
            for (int i = 0; i < n; ++i)
                if (!result || !keepCell(i, postgresCell(result, row, i, f.pgText.at(i))))
                    keepValue(i, m_query->value(i));
            ++m_rowCount;
            ++read;
        }
        // The limit was reached: more rows may follow, or the next slice finds none.
        return true;
    }
    // SQLite: the driver has stepped to the first row already (or found none).
    auto* stmt = static_cast<sqlite3_stmt*>(f.stmt);
    auto driverValue = [&](int i) -> QVariant {
        // A cell that keepCell declined, made a variant by its storage class.
        switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_INTEGER: return qlonglong(sqlite3_column_int64(stmt, i));
        case SQLITE_FLOAT: return sqlite3_column_double(stmt, i);
        case SQLITE_NULL: return nullValue();
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i));
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            return QString::fromUtf8(text, sqlite3_column_bytes(stmt, i));
        }
        }
    };
    while (f.hasRow && (limit < 0 || read < limit)) {
        for (int i = 0; i < n; ++i)
            if (!keepCell(i, sqliteCell(stmt, i)))
                keepValue(i, driverValue(i));
        ++m_rowCount;
        ++read;
        // Stepped only after the row is kept, since stepping replaces the column values.
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            // An error ends the read here; the rows kept so far stay.
            f.hasRow = false;
            throw DbError(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(stmt))));
        }
        f.hasRow = rc == SQLITE_ROW;
    }
    return f.hasRow;
}

void Dataset::finishFetch()
{
    if (!m_fetch)
        return;
    disconnect(m_fetch->hook);
    // Copied before the Fetch that holds it is freed.
    const QVector<bool> fromValues = m_fetch->fromValues;
    m_fetch.reset();
    if (m_query)
        m_query->finish(); // releases the result (and SQLite's read lock); the statement stays prepared
    // A column judged from its values started in variants and stays there, so its variants hold
    // every row.
    for (int i = 0; i < int(m_columns.size()); ++i)
        if (fromValues.value(i))
            m_kinds[i] = kindOfValues(m_columns[i].variants);
}

void Dataset::fetchAll()
{
    if (!m_fetch)
        return;
    // Rows from this index on have not been told yet.
    const int first = m_fetch->told;
    // A failed step leaves the rows read so far; the reading still finishes and they are told.
    try {
        readRows(-1);
    } catch (const DbError&) {
        // The rows read so far stay; the next statement reports what is wrong.
    }
    finishFetch();
    if (m_rowCount > first)
        emit rowsFetched(first, m_rowCount - 1);
    emit readFinished();
}

void Dataset::fetchSlice()
{
    if (!m_fetch)
        return;
    QElapsedTimer clock;
    clock.start();
    bool more = true;
    try {
        // Reads 2000-row chunks until 40 ms have passed or the result ends, so input and timers
        // get the thread between slices.
        while (more && clock.elapsed() < 40)
            more = readRows(2000);
    } catch (const DbError&) {
        more = false;
    }
    // The rows read are told a few times a second, not after each slice: every telling costs the
    // grid a pass over all its rows.
    const int first = m_fetch->told;
    // Told at the end, or once 250 ms have passed since the last telling: a slice reading rows
    // 20000 to 27999 100 ms after the first telling emits nothing, and a later one tells from
    // 20000 on.
    const bool tell = !more || m_fetch->toldAt.elapsed() >= 250;
    if (tell) {
        m_fetch->told = m_rowCount;
        m_fetch->toldAt.start();
    }
    // Finished before the signals, so listeners see a dataset whose reading is over.
    if (!more)
        finishFetch();
    if (tell && m_rowCount > first)
        emit rowsFetched(first, m_rowCount - 1);
    if (more)
        m_sliceTimer->start();
    else
        emit readFinished();
}

int Dataset::execSql()
{
    // For statements without a result: returns the count of rows changed; finish() frees the
    // driver's result while the statement stays prepared.
    close();
    QSqlQuery& q = runStatement();
    const int affected = q.numRowsAffected();
    q.finish();
    return affected;
}

void Dataset::setCurrent(int row)
{
    if (row == m_current)
        return;
    m_current = row;
    emit currentChanged(row);
}

void Dataset::first()
{
    // Moves without reading: the rows already read start at 0.
    m_bof = true;
    m_eof = m_rowCount == 0;
    setCurrent(m_rowCount == 0 ? -1 : 0);
}

int Dataset::recordCount() const
{
    ensureRow(m_rowCount);
    return m_rowCount;
}

void Dataset::last()
{
    // The last row is known only once every row is read; with none, the current row becomes -1.
    fetchAll();
    m_eof = true;
    m_bof = m_rowCount == 0;
    setCurrent(m_rowCount - 1);
}

void Dataset::next()
{
    ensureRow(m_current + 1);
    // Past the last row the current row stays and only eof is set; prior does the same for bof at
    // row 0.
    if (m_current + 1 < m_rowCount) {
        m_bof = false;
        setCurrent(m_current + 1);
    } else {
        m_eof = true;
    }
}

void Dataset::prior()
{
    if (m_current > 0) {
        m_eof = false;
        setCurrent(m_current - 1);
    } else {
        m_bof = true;
    }
}

void Dataset::moveTo(int row)
{
    ensureRow(row);
    // A row outside the result is ignored and the position is kept.
    if (row < 0 || row >= m_rowCount)
        return;
    m_bof = row == 0;
    m_eof = false;
    setCurrent(row);
}

int Dataset::fieldIndex(const QString& name) const
{
    // Grids, exports and loads ask for every cell: a name asked as the index holds it (lower
    // case) is found there; any other by a scan, which costs less than hashing a lower-cased
    // copy. The last of equal names wins, in the index and in the scan alike.
    const auto known = m_fieldIndex.constFind(name);
    if (known != m_fieldIndex.constEnd())
        return known.value();
    for (qsizetype i = m_fieldNames.size() - 1; i >= 0; --i) {
        if (m_fieldNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

bool Dataset::locate(const QString& field, const QVariant& wanted)
{
    // Reads every row first, so the search covers the whole result; the first match from row 0
    // wins.
    fetchAll();
    const int col = fieldIndex(field);
    if (col < 0)
        return false;
    // Any wanted value but a QString compares as a number; text compares exactly, case included.
    const bool numeric = wanted.metaType().id() != QMetaType::QString;
    const double wantedNumber = numeric ? wanted.toDouble() : 0;
    const QString wantedText = numeric ? QString() : wanted.toString();
    QString scratch;
    for (int r = 0; r < m_rowCount; ++r) {
        // NULL cells never match.
        if (isNullAt(r, col))
            continue;
        bool isNumber = false;
        const double number = numeric ? numberAt(r, col, &isNumber) : 0;
        const bool match = numeric ? (isNumber ? number == wantedNumber : valueRef(r, col).toDouble() == wantedNumber)
                                   : valueRef(r, col).toString() == wantedText;
        if (match) {
            m_bof = r == 0;
            m_eof = false;
            setCurrent(r);
            return true;
        }
    }
    return false;
}

bool Dataset::refresh()
{
    if (m_sql.isEmpty())
        return false;
    // Runs the same statement with the same parameters again; the position goes back to the first
    // row.
    close();
    open();
    return true;
}

} // namespace plat
