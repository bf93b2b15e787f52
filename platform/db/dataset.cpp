#include "dataset.h"

#include "dberror.h"
#include "drivercell.h"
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
#include <bit>
#include <string>
#include <string_view>
#include <cstring>
#include <vector>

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

// An expression column of SQLite has no declared type: its values tell. A column that holds a
// text anywhere (a number or an empty text, as a print table's amounts) is a text column, so
// its empty texts stay empty; its numbers still show as numbers.
FieldKind kindOfValues(const std::vector<QVariant>& values)
{
    bool sawInt = false;
    bool sawDouble = false;
    for (const QVariant& v : values) {
        if (v.isNull())
            continue;
        switch (v.metaType().id()) {
        case QMetaType::Double: sawDouble = true; break;
        case QMetaType::LongLong:
        case QMetaType::Int: sawInt = true; break;
        default: return FieldKind::Text;
        }
    }
    return sawDouble ? FieldKind::Float : sawInt ? FieldKind::LargeInt : FieldKind::Text;
}

constexpr qint64 msecsPerDay = 86400000;

// The texts read so far, each distinct text once, found by its UTF-8 bytes without a string
// made for the lookup. The bytes of every text share one block and the table is open-addressed:
// a million texts cost a few allocations to keep and to free, not a million.
class TextIds {
public:
    // The id of the text with these bytes; add() keeps a new text and gives its id.
    template <typename Add>
    quint32 idOf(std::string_view bytes, Add add)
    {
        if ((m_entries.size() + 1) * 2 > m_slots.size())
            grow();
        const size_t hash = std::hash<std::string_view>{}(bytes);
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            quint32& slot = m_slots[i];
            if (slot == 0) {
                m_entries.push_back({m_bytes.size(), hash, quint32(bytes.size()), add()});
                m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
                slot = quint32(m_entries.size());
                return m_entries.back().id;
            }
            const Entry& e = m_entries[slot - 1];
            if (e.hash == hash && e.length == bytes.size()
                && std::memcmp(m_bytes.data() + e.offset, bytes.data(), bytes.size()) == 0)
                return e.id;
        }
    }

private:
    struct Entry {
        size_t offset;
        size_t hash;
        quint32 length;
        quint32 id;
    };
    void grow()
    {
        std::vector<quint32> table(std::max<size_t>(1024, m_slots.size() * 2), 0);
        const size_t mask = table.size() - 1;
        for (size_t k = 0; k < m_entries.size(); ++k) {
            size_t i = m_entries[k].hash & mask;
            while (table[i] != 0)
                i = (i + 1) & mask;
            table[i] = quint32(k + 1);
        }
        m_slots.swap(table);
    }
    std::vector<quint32> m_slots; // an entry's index + 1; 0: empty
    std::vector<Entry> m_entries;
    std::vector<char> m_bytes;
};

// "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss" (the stored form) as wall-clock milliseconds since the
// first Julian day; -1 for any other text.
template <typename Char>
qint64 parseWallClock(const Char* t, qsizetype size)
{
    if (size != 10 && size != 19)
        return -1;
    auto num = [&](int from, int count) {
        int v = 0;
        for (int i = from; i < from + count; ++i) {
            const auto c = char16_t(t[i]);
            if (c < u'0' || c > u'9')
                return -1;
            v = v * 10 + (c - u'0');
        }
        return v;
    };
    if (t[4] != '-' || t[7] != '-')
        return -1;
    const QDate date(num(0, 4), num(5, 2), num(8, 2));
    if (!date.isValid())
        return -1;
    int ms = 0;
    if (size == 19) {
        if (t[10] != ' ' || t[13] != ':' || t[16] != ':')
            return -1;
        const int h = num(11, 2), m = num(14, 2), sec = num(17, 2);
        if (h < 0 || h > 23 || m < 0 || m > 59 || sec < 0 || sec > 59)
            return -1;
        ms = ((h * 60 + m) * 60 + sec) * 1000;
    }
    return date.toJulianDay() * msecsPerDay + ms;
}

qint64 wallClockOf(const QDate& date, const QTime& time)
{
    return date.toJulianDay() * msecsPerDay + (time.isValid() ? time.msecsSinceStartOfDay() : 0);
}

// And back: the date and the time of day of a stored wall-clock moment.
QDate wallClockDate(qint64 wall)
{
    return QDate::fromJulianDay(wall / msecsPerDay);
}

QTime wallClockTime(qint64 wall)
{
    return QTime::fromMSecsSinceStartOfDay(int(wall % msecsPerDay));
}

QVariant nullValue()
{
    return QVariant(QMetaType(QMetaType::QString));
}

} // namespace

// One column's values. A column keeps the store its declared type asks for until a value
// does not fit it (SQLite lets any column hold any value); then it keeps variants.
struct Dataset::Column {
    enum class Store : quint8 { Number, Integer, Boolean, WallClock, Text, Variant };
    Store store = Store::Variant;
    std::vector<double> numbers;
    std::vector<qint64> integers; // Integer, Boolean, WallClock
    std::vector<quint32> texts;   // indexes into the shared strings
    std::vector<QVariant> variants;
    // A flag per row from the first NULL on; a column without NULLs keeps none.
    std::vector<quint8> nulls;
    bool isNull(int row) const { return size_t(row) < nulls.size() && nulls[size_t(row)]; }
    // Notes whether the value just kept for the row is NULL.
    void noteNull(int row, bool null)
    {
        if (null || !nulls.empty()) [[unlikely]]
            keepNullFlag(row, null);
    }
    void keepNullFlag(int row, bool null)
    {
        if (nulls.empty())
            nulls.resize(size_t(row));
        nulls.push_back(null);
    }
};

// How often a text column's texts are found again among those read before: a column whose
// texts hardly repeat (document numbers) stops looking them up and keeps each as it comes.
namespace {
struct TextLookups {
    static constexpr int lookAtFirst = 4096;
    int looked = 0;
    int found = 0;
    bool bypass = false;
    void count(bool wasFound)
    {
        found += wasFound;
        if (++looked == lookAtFirst)
            bypass = 4 * found < looked;
    }
};
} // namespace

// The reading of a result still under way.
struct Dataset::Fetch {
    void* stmt = nullptr; // SQLite: the statement, read directly; otherwise the driver's query
    bool hasRow = false;
    QVector<bool> fromValues;
    QHash<QString, quint32> known; // the shared strings so far
    TextIds textIds;
    std::vector<TextLookups> textLookups; // per column
    QVector<PgText> pgText; // PostgreSQL: how each column's text reads
    std::function<void(int, const QVariant&)> appendValue;
    QMetaObject::Connection hook;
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
    m_sliceTimer->setSingleShot(true);
    m_sliceTimer->setInterval(0);
    connect(m_sliceTimer, &QTimer::timeout, this, &Dataset::fetchSlice);
    if (m_conn)
        connect(m_conn->events(), &ConnectionEvents::aboutToClose, this, &Dataset::forgetPrepared);
}

void Dataset::close()
{
    const bool was = m_active;
    m_active = false;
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
    std::vector<Column>().swap(m_columns);
    m_rowCount = 0;
    m_strings = QVector<QString>();
}

void Dataset::setSql(const QString& statement)
{
    close();
    m_sql = statement;
    m_params.clear();
}

void Dataset::setParam(const QString& name, const QVariant& value)
{
    m_params.insert(name.toLower(), value);
}

Dataset::Prepared Dataset::prepare() const
{
    Prepared p;
    const bool postgres = m_conn->backend() == Backend::Postgres;
    const QString& s = m_sql;
    QString out;
    out.reserve(s.size() + 16);
    bool afterLike = false;
    // SQLite columns declare no collation (the file stays usable with the stock shell): each
    // ORDER BY term of ours gets the pinyin one. A term on iid is left alone (integers ignore
    // a collation, and without one the rows come in key order without a sort).
    int depth = 0;
    int orderDepth = -1;     // the depth of the ORDER BY list being read, -1 outside one
    bool termPending = false; // the current term still wants its collation
    bool termIsKey = false;   // the current term names iid
    auto closeTerm = [&] {
        if (termPending && !termIsKey) {
            qsizetype end = out.size();
            while (end > 0 && out.at(end - 1).isSpace())
                --end;
            out.insert(end, QLatin1String(" collate pinyin"));
        }
        termPending = false;
    };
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
            out += s.mid(i, j + 1 - i);
            i = j + 1;
            afterLike = false;
            continue;
        }
        if (c == QLatin1Char(':') && i + 1 < s.size() && s.at(i + 1) == QLatin1Char(':')) {
            out += QLatin1String("::");
            i += 2;
            continue;
        }
        if (c == QLatin1Char(':') && i + 1 < s.size() && isIdentStart(s.at(i + 1))) {
            int j = i + 1;
            while (j < s.size() && isIdentChar(s.at(j)))
                ++j;
            const QString name = s.mid(i + 1, j - i - 1).toLower();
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
        if (isIdentStart(c) && (i == 0 || !isIdentChar(s.at(i - 1)))) {
            int j = i;
            while (j < s.size() && isIdentChar(s.at(j)))
                ++j;
            const QString word = s.mid(i, j - i);
            auto is = [&](const char* keyword) { return word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0; };
            if (!postgres && depth == orderDepth) {
                if (is("asc") || is("desc") || is("nulls")) {
                    closeTerm();
                } else if (is("collate")) {
                    termPending = false;
                } else if (is("limit") || is("offset")) {
                    closeTerm();
                    orderDepth = -1;
                } else if (is("iid") && termPending) {
                    termIsKey = true;
                }
            }
            if (!postgres && is("order")) {
                int k = j;
                while (k < s.size() && s.at(k).isSpace())
                    ++k;
                if (s.mid(k, 2).compare(QLatin1String("by"), Qt::CaseInsensitive) == 0
                    && (k + 2 >= s.size() || !isIdentChar(s.at(k + 2)))) {
                    out += s.mid(i, k + 2 - i);
                    i = k + 2;
                    orderDepth = depth;
                    termPending = true;
                    termIsKey = false;
                    afterLike = false;
                    continue;
                }
            }
            if (is("like")) {
                out += postgres ? QStringLiteral("ilike") : word;
                afterLike = true;
            } else {
                out += word;
                afterLike = false;
            }
            i = j;
            continue;
        }
        if (!postgres && depth == orderDepth) {
            if (c == QLatin1Char(',')) {
                closeTerm();
                termPending = true;
                termIsKey = false;
            } else if (c == QLatin1Char(')') || c == QLatin1Char(';')) {
                closeTerm();
                orderDepth = -1;
            } else if (!c.isSpace() && termPending && termIsKey) {
                termIsKey = false; // iid was only part of an expression
            }
        }
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        if (!c.isSpace())
            afterLike = false;
        out += c;
        ++i;
    }
    if (orderDepth >= 0)
        closeTerm();
    p.sql = out;
    return p;
}

QString Dataset::preparedSql() const
{
    return prepare().sql;
}

QVariant Dataset::bindable(const QVariant& value, bool likePattern) const
{
    const bool sqlite = m_conn->backend() == Backend::Sqlite;
    if (!value.isValid() || value.isNull())
        return nullValue();
    switch (value.metaType().id()) {
    case QMetaType::QString: {
        QString text = value.toString();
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
    const int untold = m_fetch ? m_fetch->told : -1;
    if (m_fetch) {
        // The connection closes: the rows read so far stay.
        disconnect(m_fetch->hook);
        m_fetch.reset();
    }
    m_query.reset();
    m_querySql.clear();
    m_directSql.clear();
    if (untold >= 0) {
        if (m_rowCount > untold)
            emit rowsFetched(untold, m_rowCount - 1);
        emit readFinished();
    }
}

QSqlQuery& Dataset::runStatement()
{
    return m_conn->send([this]() -> QSqlQuery& { return runOnce(); });
}

QSqlQuery& Dataset::runOnce()
{
    auto fail = [](const QSqlError& e) { throw dbErrorOf(e); };
    if (!m_conn->isOpen()) {
        forgetPrepared();
        throw DbError(QStringLiteral("数据库连接已关闭"));
    }
    // Before anything reaches the connection (preparing too): a dataset still reading its rows
    // reads the rest, which PostgreSQL would drop otherwise.
    emit m_conn->events()->aboutToRun();
    if (!m_query || m_queryGeneration != m_conn->generation() || m_querySql != m_sql) {
        forgetPrepared();
        const Prepared p = prepare();
        m_query = std::make_unique<QSqlQuery>(m_conn->database());
        m_query->setForwardOnly(true);
        m_query->setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        // PostgreSQL sends the rows of a statement prepared by the driver (run by EXECUTE) only
        // once it holds them all, so a long list would show nothing until then: a statement
        // without parameters runs as it stands.
        m_directSql = m_conn->backend() == Backend::Postgres && p.params.isEmpty() ? p.sql : QString();
        if (m_directSql.isEmpty() && !m_query->prepare(p.sql)) {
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
    const int n = rec.count();
    m_fieldNames.reserve(n);
    m_kinds.resize(n);
    QVector<bool> fromValues(n, false);
    sqlite3_stmt* stmt = m_conn->backend() == Backend::Sqlite ? sqliteStatement(q) : nullptr;
    for (int i = 0; i < n; ++i) {
        const QString fname = rec.fieldName(i);
        m_fieldNames << fname;
        m_fieldIndex.insert(fname.toLower(), i);
        if (fname.compare(QLatin1String("iid"), Qt::CaseInsensitive) == 0) {
            m_kinds[i] = FieldKind::AutoInc;
        } else if (stmt) {
            const char* declared = sqlite3_column_decltype(stmt, i);
            m_kinds[i] = kindOfDeclared(declared);
            fromValues[i] = !declared || !*declared;
        } else {
            m_kinds[i] = kindOfMetaType(rec.field(i).metaType().id());
        }
    }

    using Store = Column::Store;
    m_columns.resize(n);
    for (int i = 0; i < n; ++i) {
        Column& col = m_columns[i];
        if (fromValues[i]) {
            col.store = Store::Variant;
            continue;
        }
        switch (m_kinds[i]) {
        case FieldKind::Float: col.store = Store::Number; break;
        case FieldKind::Integer:
        case FieldKind::LargeInt:
        case FieldKind::AutoInc: col.store = Store::Integer; break;
        case FieldKind::Boolean: col.store = Store::Boolean; break;
        case FieldKind::DateTime: col.store = Store::WallClock; break;
        case FieldKind::Text: col.store = Store::Text; break;
        }
    }
    m_fetch = std::make_unique<Fetch>();
    Fetch* f = m_fetch.get();
    f->stmt = stmt;
    f->hasRow = stmt && sqlite3_data_count(stmt) > 0;
    f->fromValues = fromValues;
    f->textLookups.resize(size_t(n));
    if (m_conn->backend() == Backend::Postgres)
        for (int i = 0; i < n; ++i)
            f->pgText << pgTextOf(rec.field(i).metaType().id());
    auto intern = [this, f](const QString& text) {
        const auto it = f->known.constFind(text);
        if (it != f->known.constEnd())
            return it.value();
        const quint32 id = quint32(m_strings.size());
        m_strings.append(text);
        f->known.insert(text, id);
        return id;
    };
    // Keeps a value that its column's store cannot hold: the column turns into variants.
    auto toVariants = [this](int i) {
        Column& col = m_columns[i];
        std::vector<QVariant> values;
        values.reserve(size_t(m_rowCount) + 1);
        for (int r = 0; r < m_rowCount; ++r)
            values.push_back(valueRef(r, i));
        col.store = Store::Variant;
        std::vector<double>().swap(col.numbers);
        std::vector<qint64>().swap(col.integers);
        std::vector<quint32>().swap(col.texts);
        col.variants = std::move(values);
    };
    // One value as the driver gives it.
    f->appendValue = [this, intern, toVariants](int i, const QVariant& v) {
            using Store = Column::Store;
            Column& col = m_columns[i];
            const bool null = v.isNull();
            const int type = v.metaType().id();
            bool fits = true;
            switch (col.store) {
            case Store::Number:
                fits = null || type == QMetaType::Double || type == QMetaType::LongLong || type == QMetaType::Int
                       || type == QMetaType::Float || type == QMetaType::ULongLong || type == QMetaType::UInt;
                if (fits)
                    col.numbers.push_back(null ? 0.0 : v.toDouble());
                break;
            case Store::Integer:
            case Store::Boolean:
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
                    col.texts.push_back(null ? 0 : intern(*static_cast<const QString*>(v.constData())));
                break;
            case Store::Variant: break;
            }
            if (!fits)
                toVariants(i);
            if (col.store == Store::Variant) {
                QVariant kept = v;
                if (!null && m_kinds[i] == FieldKind::DateTime && type == QMetaType::QString) {
                    const QDateTime dt = parseStoredDateTime(kept.toString());
                    if (dt.isValid())
                        kept = dt;
                } else if (!null && m_kinds[i] == FieldKind::Boolean) {
                    kept = kept.toBool();
                }
                col.variants.push_back(std::move(kept));
            }
            col.noteNull(m_rowCount, null);
    };
    // A long result shows its first rows at once; the rest is read while the window waits for
    // input, or as soon as anything needs every row or the connection is used again.
    const bool everyRowNow = std::any_of(fromValues.cbegin(), fromValues.cend(), [](bool b) { return b; });
    if (readRows(everyRowNow ? -1 : 20000)) {
        f->told = m_rowCount;
        f->toldAt.start();
        f->hook = connect(m_conn->events(), &ConnectionEvents::aboutToRun, this, &Dataset::fetchAll);
        m_sliceTimer->start();
    } else {
        finishFetch();
    }

    m_active = true;
    m_current = m_rowCount == 0 ? -1 : 0;
    m_bof = true;
    m_eof = m_rowCount == 0;
    emit opened();
    emit currentChanged(m_current);
}

bool Dataset::keepCell(int column, const DriverCell& cell)
{
    using Store = Column::Store;
    using Kind = DriverCell::Kind;
    Column& col = m_columns[column];
    if (col.store == Store::Variant || cell.kind == Kind::Other)
        return false;
    if (cell.kind == Kind::Null) {
        switch (col.store) {
        case Store::Number: col.numbers.push_back(0); break;
        case Store::Text: col.texts.push_back(0); break;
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
        if (lookups.bypass) {
            col.texts.push_back(keepNew());
            break;
        }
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
    const int n = int(m_columns.size());
    int read = 0;
    if (!f.stmt) {
        while (limit < 0 || read < limit) {
            if (!m_query->next())
                return false;
            int row = 0;
            const pg_result* result = f.pgText.isEmpty() ? nullptr : pgRow(*m_query, &row);
            for (int i = 0; i < n; ++i)
                if (!result || !keepCell(i, postgresCell(result, row, i, f.pgText.at(i))))
                    f.appendValue(i, m_query->value(i));
            ++m_rowCount;
            ++read;
        }
        return true;
    }
    // SQLite: the driver has stepped to the first row already (or found none).
    auto* stmt = static_cast<sqlite3_stmt*>(f.stmt);
    auto driverValue = [&](int i) -> QVariant {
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
                f.appendValue(i, driverValue(i));
        ++m_rowCount;
        ++read;
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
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
    const QVector<bool> fromValues = m_fetch->fromValues;
    m_fetch.reset();
    if (m_query)
        m_query->finish(); // releases the result (and SQLite's read lock); the statement stays prepared
    for (int i = 0; i < int(m_columns.size()); ++i)
        if (fromValues.value(i))
            m_kinds[i] = kindOfValues(m_columns[i].variants);
}

void Dataset::fetchAll()
{
    if (!m_fetch)
        return;
    const int first = m_fetch->told;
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
        while (more && clock.elapsed() < 40)
            more = readRows(2000);
    } catch (const DbError&) {
        more = false;
    }
    // The rows read are told a few times a second, not after each slice: every telling costs the
    // grid a pass over all its rows.
    const int first = m_fetch->told;
    const bool tell = !more || m_fetch->toldAt.elapsed() >= 250;
    if (tell) {
        m_fetch->told = m_rowCount;
        m_fetch->toldAt.start();
    }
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
    fetchAll();
    m_eof = true;
    m_bof = m_rowCount == 0;
    setCurrent(m_rowCount - 1);
}

void Dataset::next()
{
    ensureRow(m_current + 1);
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

QVariant Dataset::valueAt(int row, int column) const
{
    return valueRef(row, column);
}

QVariant Dataset::valueRef(int row, int column) const
{
    ensureRow(row);
    if (row < 0 || row >= m_rowCount || column < 0 || column >= int(m_columns.size()))
        return {};
    const Column& col = m_columns[column];
    using Store = Column::Store;
    if (col.store == Store::Variant)
        return col.variants[row];
    if (col.isNull(row)) {
        switch (col.store) {
        case Store::Number: return QVariant(QMetaType(QMetaType::Double));
        case Store::Integer: return QVariant(QMetaType(QMetaType::LongLong));
        case Store::Boolean: return QVariant(QMetaType(QMetaType::Bool));
        case Store::WallClock: return QVariant(QMetaType(QMetaType::QDateTime));
        default: return nullValue();
        }
    }
    switch (col.store) {
    case Store::Number: return col.numbers[row];
    case Store::Integer: return col.integers[row];
    case Store::Boolean: return col.integers[row] != 0;
    case Store::WallClock: {
        const qint64 wall = col.integers[row];
        return QDateTime(wallClockDate(wall), wallClockTime(wall));
    }
    case Store::Text: return m_strings[col.texts[row]];
    case Store::Variant: break;
    }
    return {};
}

bool Dataset::isNullAt(int row, int column) const
{
    ensureRow(row);
    if (row < 0 || row >= m_rowCount || column < 0 || column >= int(m_columns.size()))
        return true;
    const Column& col = m_columns[column];
    return col.store == Column::Store::Variant ? col.variants[row].isNull() : bool(col.isNull(row));
}

void Dataset::storedCells(int column, const int* rows, int count, StoredCell* out) const
{
    using Kind = StoredCell::Kind;
    int last = -1;
    for (int i = 0; i < count; ++i)
        last = std::max(last, rows[i]);
    ensureRow(last);
    if (column < 0 || column >= int(m_columns.size())) {
        std::fill_n(out, count, StoredCell{Kind::Other, 0});
        return;
    }
    const Column& col = m_columns[column];
    Kind kind = Kind::Other;
    switch (col.store) {
    case Column::Store::Number: kind = Kind::Number; break;
    case Column::Store::Integer: kind = Kind::Integer; break;
    case Column::Store::Boolean: kind = Kind::Boolean; break;
    case Column::Store::WallClock: kind = Kind::WallClock; break;
    case Column::Store::Text: kind = m_kinds[column] == FieldKind::Text ? Kind::Text : Kind::Other; break;
    case Column::Store::Variant: break;
    }
    // One loop per kind of store, each reading its own column.
    const auto fill = [&](auto bitsOf) {
        for (int i = 0; i < count; ++i) {
            const int row = rows[i];
            if (row < 0 || row >= m_rowCount || col.isNull(row))
                out[i] = {Kind::Other, 0};
            else
                out[i] = {kind, bitsOf(row)};
        }
    };
    switch (kind) {
    case Kind::Other: std::fill_n(out, count, StoredCell{Kind::Other, 0}); break;
    case Kind::Text: fill([&](int row) { return quint64(col.texts[row]); }); break;
    case Kind::Number: fill([&](int row) { return std::bit_cast<quint64>(col.numbers[row]); }); break;
    default: fill([&](int row) { return quint64(col.integers[row]); });
    }
}

QDate Dataset::StoredCell::date() const
{
    return wallClockDate(qint64(bits));
}

QTime Dataset::StoredCell::time() const
{
    return wallClockTime(qint64(bits));
}

double Dataset::numberAt(int row, int column, bool* ok) const
{
    if (ok)
        *ok = false;
    if (isNullAt(row, column))
        return 0;
    const Column& col = m_columns[column];
    switch (col.store) {
    case Column::Store::Number:
        if (ok)
            *ok = true;
        return col.numbers[row];
    case Column::Store::Integer:
        if (ok)
            *ok = true;
        return double(col.integers[row]);
    case Column::Store::Variant: {
        const QVariant& v = col.variants[row];
        const int type = v.metaType().id();
        if (type == QMetaType::Double || type == QMetaType::LongLong || type == QMetaType::Int) {
            if (ok)
                *ok = true;
            return v.toDouble();
        }
        return 0;
    }
    default: return 0;
    }
}

double Dataset::numberOrZeroAt(int row, int column) const
{
    bool number = false;
    const double x = numberAt(row, column, &number);
    return number ? x : valueRef(row, column).toDouble();
}

bool Dataset::wallClockAt(int row, int column, QDate* date, QTime* time) const
{
    if (isNullAt(row, column))
        return false;
    const Column& col = m_columns[column];
    if (col.store == Column::Store::WallClock) {
        const qint64 wall = col.integers[row];
        *date = wallClockDate(wall);
        *time = wallClockTime(wall);
        return true;
    }
    if (col.store == Column::Store::Variant && col.variants[row].metaType().id() == QMetaType::QDateTime) {
        const QDateTime dt = col.variants[row].toDateTime();
        *date = dt.date();
        *time = dt.time();
        return true;
    }
    return false;
}

QString Dataset::textAt(int row, int column) const
{
    ensureRow(row);
    if (row >= 0 && row < m_rowCount && column >= 0 && column < int(m_columns.size())) {
        const Column& col = m_columns[column];
        if (col.store == Column::Store::Text && m_kinds[column] == FieldKind::Text)
            return col.isNull(row) ? QString() : m_strings[col.texts[row]]; // shared, not copied
    }
    QString scratch;
    return textView(row, column, scratch).toString();
}

QStringView Dataset::textView(int row, int column, QString& scratch) const
{
    ensureRow(row);
    if (row >= 0 && row < m_rowCount && column >= 0 && column < int(m_columns.size())) {
        const Column& col = m_columns[column];
        if (col.store == Column::Store::Text && m_kinds[column] == FieldKind::Text) {
            if (col.isNull(row))
                return {};
            return m_strings[col.texts[row]];
        }
        if (col.store == Column::Store::WallClock) {
            QDate date;
            QTime time;
            if (!wallClockAt(row, column, &date, &time))
                return {};
            return wallClockTextView(date, time, scratch);
        }
        // Numbers straight from their column, without a variant.
        if (col.store == Column::Store::Number || col.store == Column::Store::Integer) {
            if (col.isNull(row))
                return {};
            if (col.store == Column::Store::Number)
                return numberTextView(col.numbers[row], m_kinds[column], scratch);
            return integerTextView(col.integers[row], m_kinds[column], scratch);
        }
    }
    return fieldTextView(valueRef(row, column), fieldKind(column), scratch);
}

int Dataset::sharedTextIndex(int row, int column) const
{
    ensureRow(row);
    if (row < 0 || row >= m_rowCount || column < 0 || column >= int(m_columns.size()))
        return -1;
    const Column& col = m_columns[column];
    if (col.store != Column::Store::Text || m_kinds[column] != FieldKind::Text || col.isNull(row))
        return -1;
    return int(col.texts[row]);
}

QVariant Dataset::value(const QString& field) const
{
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
    if (v.metaType().id() == QMetaType::Double)
        return qint64(v.toDouble());
    return v.toLongLong();
}

QDateTime Dataset::asDateTime(const QString& field) const
{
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

bool Dataset::locate(const QString& field, const QVariant& wanted)
{
    fetchAll();
    const int col = fieldIndex(field);
    if (col < 0)
        return false;
    const bool numeric = wanted.metaType().id() != QMetaType::QString;
    const double wantedNumber = numeric ? wanted.toDouble() : 0;
    const QString wantedText = numeric ? QString() : wanted.toString();
    QString scratch;
    for (int r = 0; r < m_rowCount; ++r) {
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
    close();
    open();
    return true;
}

} // namespace plat
