/*
 * Runs one SQL statement on a Connection and keeps all of its rows in memory, with a cursor
 * (current row, bof, eof) over them. setSql sets the text and clears the parameters, so setParam
 * calls come after it; open or execSql rewrites each :name into a positional ?, prepares once per
 * text and connection generation, binds and runs, reopening a lost connection once. open then
 * settles each column's kind from SQLite's declared type, the driver's type or the values
 * themselves, and turns stored dates and booleans into QDateTime and bool. Readers find fields by
 * case-insensitive name and convert on demand.
 */
#include "dataset.h"

#include "dberror.h"
#include "valuecheck.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

namespace plat {
namespace {

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Tested in this order, by substring after the date and boolean names, which must match whole:
// "BIGINT" gives Integer, "DOUBLE PRECISION" gives Float, "VARCHAR" gives Text.
FieldKind kindOfDeclared(const char* declared)
{
    if (!declared || !*declared)
        return FieldKind::Text; // decided from the values
    const QByteArray d = QByteArray(declared).toUpper();
    if (d == "DATETIME" || d == "DATE" || d == "TIMESTAMP")
        return FieldKind::DateTime;
    if (d == "BOOLEAN" || d == "BOOL")
        return FieldKind::Boolean;
    if (d.contains("INT"))
        return FieldKind::Integer;
    if (d.contains("REAL") || d.contains("FLOA") || d.contains("DOUB") || d.contains("NUMERIC"))
        return FieldKind::Float;
    return FieldKind::Text;
}

// Used when the backend is not SQLite; 64-bit integers become LargeInt, and any type not listed
// becomes Text.
FieldKind kindOfMetaType(int type)
{
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort: return FieldKind::Integer;
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return FieldKind::LargeInt;
    case QMetaType::Double:
    case QMetaType::Float: return FieldKind::Float;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime: return FieldKind::DateTime;
    case QMetaType::Bool: return FieldKind::Boolean;
    default: return FieldKind::Text;
    }
}

// An expression column of SQLite has no declared type: its values tell.
FieldKind kindOfValues(const QVector<QVector<QVariant>>& rows, int column)
{
    // Stops at the first non-null value that is not an integer: a Double makes the column Float,
    // anything else Text. Only integers and nulls give LargeInt; an empty or all-null column stays
    // Text.
    bool sawInt = false;
    for (const auto& row : rows) {
        const QVariant& v = row.at(column);
        if (v.isNull())
            continue;
        switch (v.metaType().id()) {
        case QMetaType::Double: return FieldKind::Float;
        case QMetaType::LongLong:
        case QMetaType::Int: sawInt = true; break;
        default: return FieldKind::Text;
        }
    }
    return sawInt ? FieldKind::LargeInt : FieldKind::Text;
}

// A typed null rather than an invalid QVariant; every parameter bound as NULL goes through it.
QVariant nullValue()
{
    return QVariant(QMetaType(QMetaType::QString));
}

} // namespace

// Drops the prepared QSqlQuery before the connection closes, so no query outlives the connection
// it was prepared on.
Dataset::Dataset(QString name, Connection* connection, QObject* parent)
    : QObject(parent), m_name(std::move(name)), m_conn(connection)
{
    setObjectName(m_name);
    if (m_conn)
        connect(m_conn->events(), &ConnectionEvents::aboutToClose, this, &Dataset::forgetPrepared);
}

void Dataset::close()
{
    // closed is emitted only when rows were held, so closing an idle dataset, as setSql and open
    // do, stays silent.
    const bool was = m_active;
    m_active = false;
    m_rows.clear();
    m_rows.squeeze();
    m_fieldNames.clear();
    m_fieldIndex.clear();
    m_kinds.clear();
    m_current = -1;
    m_eof = m_bof = true;
    if (was)
        emit closed();
}

void Dataset::setSql(const QString& statement)
{
    close();
    m_sql = statement;
    m_params.clear();
}

void Dataset::setParam(const QString& name, const QVariant& value)
{
    // Lower-cased like the names prepare collects, so setParam("CustId") meets :custid.
    m_params.insert(name.toLower(), value);
}

// Walks the text once. Quoted strings and identifiers are copied whole, a doubled quote staying
// inside; each :name becomes ? and its name is recorded in order. Example: "where n like :pat and
// id = :id" becomes "where n like ? escape '\' and id = ?" on SQLite and "where n ilike ? and id =
// ?" on PostgreSQL, with params [pat, id] and likeParam [true, false].
Dataset::Prepared Dataset::prepare() const
{
    Prepared p;
    const bool postgres = m_conn->backend() == Backend::Postgres;
    const QString& s = m_sql;
    QString out;
    out.reserve(s.size() + 16);
    // True only while nothing but whitespace has come since a LIKE keyword.
    bool afterLike = false;
    for (int i = 0; i < s.size();) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < s.size()) {
                if (s.at(j) == c) {
                    if (j + 1 < s.size() && s.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // An unclosed quote copies the rest of the text unchanged and ends the walk.
            out += s.mid(i, j + 1 - i);
            i = j + 1;
            afterLike = false;
            continue;
        }
        // A PostgreSQL cast such as x::text is kept and never read as the parameter :text.
        if (c == QLatin1Char(':') && i + 1 < s.size() && s.at(i + 1) == QLatin1Char(':')) {
            out += QLatin1String("::");
            i += 2;
            continue;
        }
        // A name must start with a letter or underscore, so ":1" or ": x" stays literal text.
        if (c == QLatin1Char(':') && i + 1 < s.size() && isIdentStart(s.at(i + 1))) {
            int j = i + 1;
            while (j < s.size() && isIdentChar(s.at(j)))
                ++j;
            const QString name = s.mid(i + 1, j - i - 1).toLower();
            // Each name once per statement: a repeated name would take two positions but one
            // recorded slot (checked in debug builds only).
            Q_ASSERT_X(!p.params.contains(name), "Dataset", "a statement names a parameter twice");
            p.params << name;
            p.likeParam << afterLike;
            out += QLatin1Char('?');
            // "\" escapes in every pattern (likepattern.h); PostgreSQL has it by default.
            if (afterLike && !postgres)
                out += QLatin1String(" escape '\\'");
            i = j;
            afterLike = false;
            continue;
        }
        // Whole words only, so columns named likes or dislike are copied, never rewritten.
        if (isIdentStart(c) && (i == 0 || !isIdentChar(s.at(i - 1)))) {
            int j = i;
            while (j < s.size() && isIdentChar(s.at(j)))
                ++j;
            const QString word = s.mid(i, j - i);
            if (word.compare(QLatin1String("like"), Qt::CaseInsensitive) == 0) {
                out += postgres ? QStringLiteral("ilike") : word;
                afterLike = true;
            } else {
                out += word;
                afterLike = false;
            }
            i = j;
            continue;
        }
        // So only a parameter after LIKE and whitespace counts as a pattern; "like (:p)" gets no
        // escape clause.
        if (!c.isSpace())
            afterLike = false;
        out += c;
        ++i;
    }
    p.sql = out;
    return p;
}

QString Dataset::preparedSql() const
{
    return prepare().sql;
}

// Brings a value to the form the stored columns hold: dates as C-locale text "yyyy-MM-dd
// 00:00:00", date-times as "yyyy-MM-dd HH:mm:ss" without milliseconds or zone, and booleans as 1
// or 0 on SQLite. The C locale keeps the digits ASCII whatever the clerk's locale.
QVariant Dataset::bindable(const QVariant& value, bool likePattern) const
{
    const bool sqlite = m_conn->backend() == Backend::Sqlite;
    if (!value.isValid() || value.isNull())
        return nullValue();
    switch (value.metaType().id()) {
    case QMetaType::QString: {
        QString text = value.toString();
        // A null QString is sent as empty text, so that an empty value is not bound as NULL.
        if (text.isNull())
            text = QStringLiteral("");
        return text;
    }
    case QMetaType::QDate:
        return QLocale::c().toString(value.toDate(), u"yyyy-MM-dd") + QLatin1String(" 00:00:00");
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return QLocale::c().toString(dt.date(), u"yyyy-MM-dd") + QLatin1Char(' ')
               + QLocale::c().toString(dt.time(), u"HH:mm:ss");
    }
    case QMetaType::Bool:
        return sqlite ? QVariant(value.toBool() ? 1 : 0) : value;
    default:
        return value;
    }
}

Dataset::~Dataset() = default;

void Dataset::forgetPrepared()
{
    // The next runOnce prepares again.
    m_query.reset();
    m_querySql.clear();
}

// Only a DbError leads to a reconnect; when reopenIfLost says the connection was not lost, or
// could not come back, the first error goes on.
QSqlQuery& Dataset::runStatement()
{
    // A server that went away and came back costs the clerk nothing: reopen once, run again.
    m_conn->reopenIfLostBefore();
    try {
        return runOnce();
    } catch (const DbError&) {
        if (!m_conn->reopenIfLost())
            throw;
    }
    return runOnce();
}

QSqlQuery& Dataset::runOnce()
{
    // Prefers the database's own message, and flags the native codes counted as unique-key
    // violations so that callers can tell a duplicate from other failures.
    auto fail = [&](const QSqlError& e) {
        const QString code = e.nativeErrorCode();
        const bool unique = code == QLatin1String("23505") || code == QLatin1String("2067")
                            || code == QLatin1String("1555");
        QString text = e.databaseText().trimmed();
        if (text.isEmpty())
            text = e.text().trimmed();
        throw DbError(text, unique, code);
    };
    if (!m_conn->isOpen()) {
        // Dropped here so a query from the closed connection is never reused.
        forgetPrepared();
        throw DbError(QStringLiteral("数据库连接已关闭"));
    }
    // Prepared again when none exists, the connection was reopened (its generation changed) or the
    // text changed; otherwise only fresh values are bound.
    if (!m_query || m_queryGeneration != m_conn->generation() || m_querySql != m_sql) {
        forgetPrepared();
        const Prepared p = prepare();
        m_query = std::make_unique<QSqlQuery>(m_conn->database());
        m_query->setForwardOnly(true);
        // Numeric columns come back as double rather than as text.
        m_query->setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        if (!m_query->prepare(p.sql)) {
            const QSqlError e = m_query->lastError();
            // A failed prepare is forgotten, so the next run tries again rather than reusing it.
            forgetPrepared();
            fail(e);
        }
        m_querySql = m_sql;
        m_queryGeneration = m_conn->generation();
        m_queryParams = p.params;
        m_queryLike = p.likeParam;
    }
    QSqlQuery& query = *m_query;
    // Bound by position in prepare's order; a name never given to setParam binds NULL. Each given
    // value passes valueRefusal first, and a refusal stops the run with the clerk's text before
    // exec.
    for (int i = 0; i < m_queryParams.size(); ++i) {
        const auto it = m_params.constFind(m_queryParams.at(i));
        if (it != m_params.constEnd()) {
            const QString refusal = valueRefusal(it.value());
            if (!refusal.isEmpty())
                throw UserError(refusal);
        }
        query.bindValue(i, it == m_params.constEnd() ? nullValue() : bindable(it.value(), m_queryLike.at(i)));
    }
    if (!query.exec())
        fail(query.lastError());
    return query;
}

void Dataset::open()
{
    close();
    QSqlQuery& q = runStatement();

    const QSqlRecord rec = q.record();
    const int n = rec.count();
    m_fieldNames.reserve(n);
    m_kinds.resize(n);
    QVector<bool> fromValues(n, false);
    // SQLite's statement handle gives each column's declared type, which the driver's record does
    // not.
    sqlite3_stmt* stmt = nullptr;
    if (m_conn->backend() == Backend::Sqlite) {
        const QVariant h = q.result()->handle();
        if (h.isValid())
            stmt = *static_cast<sqlite3_stmt* const*>(h.constData());
    }
    for (int i = 0; i < n; ++i) {
        const QString fname = rec.fieldName(i);
        m_fieldNames << fname;
        // A later column of the same name overwrites the index entry, so the last wins, as in
        // fieldIndex.
        m_fieldIndex.insert(fname.toLower(), i);
        // A column named iid, in any case, is AutoInc whatever its type.
        if (fname.compare(QLatin1String("iid"), Qt::CaseInsensitive) == 0) {
            m_kinds[i] = FieldKind::AutoInc;
        } else if (stmt) {
            const char* declared = sqlite3_column_decltype(stmt, i);
            m_kinds[i] = kindOfDeclared(declared);
            // No declared type, as for an expression: the kind waits for the values.
            fromValues[i] = !declared || !*declared;
        } else {
            m_kinds[i] = kindOfMetaType(rec.field(i).metaType().id());
        }
    }

    while (q.next()) {
        QVector<QVariant> row(n);
        for (int i = 0; i < n; ++i) {
            QVariant v = q.value(i);
            if (!v.isNull()) {
                switch (m_kinds[i]) {
                case FieldKind::DateTime:
                    // Text that parseStoredDateTime cannot read is left as text.
                    if (v.metaType().id() == QMetaType::QString) {
                        const QDateTime dt = parseStoredDateTime(v.toString());
                        if (dt.isValid())
                            v = dt;
                    } else if (v.metaType().id() == QMetaType::QDateTime) {
                        // Wall-clock date and time as stored, whatever zone the driver assumed.
                        const QDateTime dt = v.toDateTime();
                        v = QDateTime(dt.date(), dt.time());
                    } else if (v.metaType().id() == QMetaType::QDate) {
                        v = QDateTime(v.toDate(), QTime(0, 0));
                    }
                    break;
                case FieldKind::Boolean:
                    // Any non-null value becomes true or false, e.g. 1 gives true, 0 false.
                    v = v.toBool();
                    break;
                default:
                    break;
                }
            }
            row[i] = std::move(v);
        }
        m_rows.append(std::move(row));
    }
    q.finish(); // releases the result (and SQLite's read lock); the statement stays prepared
    // Only once every row is in can the values decide; those values are kept as read, not
    // converted.
    for (int i = 0; i < n; ++i)
        if (fromValues[i])
            m_kinds[i] = kindOfValues(m_rows, i);

    m_active = true;
    // On the first row, or -1 when there are none; eof is true only for an empty result.
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    emit opened();
    emit currentChanged(m_current);
}

// Leaves the dataset closed with no rows, and returns the driver's count of changed rows (-1 when
// it cannot tell).
int Dataset::execSql()
{
    close();
    QSqlQuery& q = runStatement();
    const int affected = q.numRowsAffected();
    q.finish();
    return affected;
}

void Dataset::setCurrent(int row)
{
    // currentChanged fires only on a real move.
    if (row == m_current)
        return;
    m_current = row;
    emit currentChanged(row);
}

void Dataset::first()
{
    m_bof = true;
    m_eof = m_rows.isEmpty();
    setCurrent(m_rows.isEmpty() ? -1 : 0);
}

// On no rows the current row becomes -1 and both bof and eof are true.
void Dataset::last()
{
    m_eof = true;
    m_bof = m_rows.isEmpty();
    setCurrent(int(m_rows.size()) - 1);
}

// At the last row only eof is set and the row stays, so a loop "while not eof: read, next" reads
// every row once: with 3 rows, next at row 2 sets eof and keeps row 2.
void Dataset::next()
{
    if (m_current + 1 < m_rows.size()) {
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
    // Out-of-range rows are ignored, leaving the cursor and flags as they were.
    if (row < 0 || row >= m_rows.size())
        return;
    m_bof = row == 0;
    m_eof = false;
    setCurrent(row);
}

int Dataset::fieldIndex(const QString& name) const
{
    // Grids and exports ask for every cell: a scan of the few names costs less than hashing
    // a lower-cased copy. The last of equal names wins, as in the index.
    for (qsizetype i = m_fieldNames.size() - 1; i >= 0; --i) {
        if (m_fieldNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

QVariant Dataset::valueAt(int row, int column) const
{
    return valueRef(row, column);
}

const QVariant& Dataset::valueRef(int row, int column) const
{
    // Out of range, a row of -1 or an unknown field of -1 included, yields this empty value, so
    // callers need no bounds checks; the reference stays good only until the rows change.
    static const QVariant missing;
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_fieldNames.size())
        return missing;
    return m_rows.at(row).at(column);
}

QString Dataset::textAt(int row, int column) const
{
    return fieldText(valueRef(row, column), fieldKind(column));
}

QStringView Dataset::textView(int row, int column, QString& scratch) const
{
    return fieldTextView(valueRef(row, column), fieldKind(column), scratch);
}

QVariant Dataset::value(const QString& field) const
{
    // The current row: with none, or no such field, an invalid QVariant.
    return valueAt(m_current, fieldIndex(field));
}

QString Dataset::text(const QString& field) const
{
    return textAt(m_current, fieldIndex(field));
}

double Dataset::asFloat(const QString& field) const
{
    const QVariant v = value(field);
    if (v.metaType().id() == QMetaType::QString)
        return parseNumber(v.toString()).value_or(0.0);
    return v.toDouble();
}

qint64 Dataset::asInteger(const QString& field) const
{
    const QVariant v = value(field);
    // A double is cut toward zero: 2.9 gives 2, -2.9 gives -2.
    if (v.metaType().id() == QMetaType::Double)
        return qint64(v.toDouble());
    return v.toLongLong();
}

QDateTime Dataset::asDateTime(const QString& field) const
{
    // A QDateTime is returned as it is and text is parsed; anything else gives an invalid
    // QDateTime.
    const QVariant v = value(field);
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.metaType().id() == QMetaType::QString)
        return parseStoredDateTime(v.toString());
    return {};
}

QDate Dataset::asDate(const QString& field) const
{
    return asDateTime(field).date();
}

bool Dataset::asBool(const QString& field) const
{
    return value(field).toBool();
}

// Any wanted value that is not a QString is compared as a number, so 5 finds 5.0; text must match
// exactly, case included. Nulls are skipped; the first match becomes current, and without one the
// cursor stays.
bool Dataset::locate(const QString& field, const QVariant& wanted)
{
    const int col = fieldIndex(field);
    if (col < 0)
        return false;
    const bool numeric = wanted.metaType().id() != QMetaType::QString;
    for (int r = 0; r < m_rows.size(); ++r) {
        const QVariant& v = m_rows.at(r).at(col);
        if (v.isNull())
            continue;
        const bool match = numeric ? v.toDouble() == wanted.toDouble() : v.toString() == wanted.toString();
        if (match) {
            m_bof = r == 0;
            m_eof = false;
            setCurrent(r);
            return true;
        }
    }
    return false;
}

} // namespace plat
