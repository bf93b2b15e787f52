#pragma once
#include "connection.h"
#include "fieldtext.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <bit>
#include <functional>
#include <memory>
#include <vector>

class QSqlQuery;
class QSqlRecord;
class QTimer;
struct sqlite3_stmt;

namespace plat {

struct ColumnStore;
struct DriverCell;

// A named query of the data module. A window closes it, puts its statement and parameter
// values in, and opens it (a select) or executes it (any other statement). An opened dataset
// holds every row of its result, with a current row, until it is closed again; it keeps only
// its statement text and parameters, so it survives a reconnect of its connection.
//
// Rows are kept by column with their types: numbers as doubles, integers, date-times as
// wall-clock days and milliseconds (no time zone), texts as indexes into the dataset's shared
// strings; values and texts are made when asked for.
//
// Binding rules live here and nowhere else: an empty text binds as '' (never NULL), dates bind
// in one canonical form, a "like" ignores letter case on both databases while "=" stays exact.
class Dataset : public QObject {
    Q_OBJECT
public:
    Dataset(QString name, Connection* connection, QObject* parent = nullptr);
    ~Dataset() override;

    QString name() const { return m_name; }
    Connection* connection() const { return m_conn; }

    // ---- statement ----
    void close();
    void setSql(const QString& statement); // also forgets the parameter values
    QString sql() const { return m_sql; }
    void setParam(const QString& name, const QVariant& value);
    void setText(const QString& name, const QString& value) { setParam(name, QVariant(value.isNull() ? QStringLiteral("") : value)); }
    void setNumber(const QString& name, double value) { setParam(name, value); }
    void setInteger(const QString& name, qint64 value) { setParam(name, value); }
    void setDate(const QString& name, const QDate& value) { setParam(name, value); }
    void setDateTime(const QString& name, const QDateTime& value) { setParam(name, value); }
    void setNull(const QString& name) { setParam(name, QVariant()); }

    // Both throw DbError with the database's own text.
    void open();
    int execSql(); // rows affected
    // Convenience: setSql + open / execSql.
    void open(const QString& statement) { setSql(statement); open(); }
    int execSql(const QString& statement) { setSql(statement); return execSql(); }
    // Runs its statement again (close, open), for a list behind the window that just wrote; a
    // dataset that never had a statement stays closed. True when it ran.
    bool refresh();

    bool active() const { return m_active; }
    // A long result shows its first rows at once and reads the rest in slices while the window
    // waits for input (rowsFetched tells of the new rows a few times a second, readFinished of
    // the end); whatever needs every row (the count, the last row, a search, a row not read yet)
    // and every other statement on the connection reads the rest first. fetchAll reads it now.
    int fetchedCount() const { return m_rowCount; }
    // Rows of the open result are still to be read (readFinished tells when they are in).
    bool reading() const { return bool(m_fetch); }
    void fetchAll();

    // ---- rows ----
    // Every row: a long result still being read is read to its end first.
    int recordCount() const;
    bool isEmpty() const { return m_rowCount == 0; }
    int recNo() const { return m_current; } // -1 when there is no row
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    void first();
    void last();
    void next();
    void prior();
    void moveTo(int row);

    // ---- columns ----
    int fieldCount() const { return int(m_fieldNames.size()); }
    QString fieldName(int column) const { return m_fieldNames.value(column); }
    FieldKind fieldKind(int column) const { return m_kinds.value(column, FieldKind::Text); }
    int fieldIndex(const QString& name) const; // -1 if absent

    // ---- values of the current row (a missing row or field reads as NULL / "") ----
    QVariant value(const QString& field) const;
    QString text(const QString& field) const;
    double asFloat(const QString& field) const;
    qint64 asInteger(const QString& field) const;
    QDate asDate(const QString& field) const;
    QDateTime asDateTime(const QString& field) const;
    bool isNull(const QString& field) const { return value(field).isNull(); }

    // ---- any row ----
    QVariant valueAt(int row, int column) const;
    QString textAt(int row, int column) const;
    // The stored value, for walks over every cell (exports, sums); a missing row or field
    // reads as NULL. A text is shared, not copied.
    QVariant valueRef(int row, int column) const;
    // Typed reads without a variant, for the same walks. A NULL, missing or unfitting cell:
    // numberAt gives 0 and false in *ok; wallClockAt false.
    double numberAt(int row, int column, bool* ok = nullptr) const;
    // The cell as a number the way a variant converts it: a number itself, anything else (NULL,
    // a text that is not a number) 0; for sums and sort keys.
    double numberOrZeroAt(int row, int column) const;
    bool wallClockAt(int row, int column, QDate* date, QTime* time) const;
    bool isNullAt(int row, int column) const;
    // A cell as walks over every cell (exports) read it, many rows at a time: the index of its
    // shared text (as sharedTextIndex gives it), or its stored value's bits. Cells of one column
    // with the same kind and bits read and show alike. Other: NULL, or a value read with the
    // calls above.
    struct StoredCell {
        enum class Kind : quint8 { Other, Text, Number, Integer, Boolean, WallClock };
        Kind kind;
        quint64 bits; // Text: the shared text's index; Number: the double's bits; else the integer
        double number() const { return kind == Kind::Number ? std::bit_cast<double>(bits) : double(qint64(bits)); }
        // WallClock: the stored date and time, no time zone involved.
        QDate date() const;
        QTime time() const;
    };
    void storedCells(int column, const int* rows, int count, StoredCell* out) const;
    // The field text of a cell: a view of the stored text, or the text written into scratch.
    QStringView textView(int row, int column, QString& scratch) const;
    // Texts that repeat are kept once each (a column whose texts hardly repeat keeps each as it
    // comes): the index of a text cell's stored text (cells with the same index hold the same
    // text), or -1 for any other cell (NULL, a value of another kind). For
    // walks that do a text's work once (sort keys).
    int sharedTextIndex(int row, int column) const;
    int sharedTextCount() const { return int(m_strings.size()); }
    QStringView sharedText(int index) const { return m_strings.at(index); }

    // Makes the first row whose field equals the value current; false (current row unchanged)
    // when none does.
    bool locate(const QString& field, const QVariant& value);
    bool locateIid(qint64 iid) { return locate(QStringLiteral("iid"), iid); }

    // The statement as the database receives it (after the backend's rewriting), for tests.
    QString preparedSql() const;

signals:
    void opened();
    void closed();
    void currentChanged(int row);
    void rowsFetched(int first, int last);
    // The last rows of a long result are in (after their rowsFetched), or its reading stopped.
    void readFinished();

private:
    QVariant bindable(const QVariant& value, bool likePattern) const;
    // The statement prepared on the database, kept while the text and the connection stay the
    // same: a window that runs one statement row after row pays for preparing it once.
    QSqlQuery& runStatement();
    QSqlQuery& runOnce();
    void forgetPrepared();
    void setCurrent(int row);
    void clearRows();
    // The steps of open: the result's field names and kinds, each column's store chosen (true
    // where an expression column's values decide its kind); then the first rows read, the rest
    // left to read later when the result is long.
    QVector<bool> readFields(const QSqlRecord& rec, sqlite3_stmt* stmt);
    void startReading(const QSqlRecord& rec, sqlite3_stmt* stmt, const QVector<bool>& fromValues);
    // Reads up to limit more rows (all for -1); true while rows remain.
    bool readRows(int limit);
    // Keeps a cell in its column's store; false (nothing kept) when it does not fit the store.
    bool keepCell(int column, const DriverCell& cell);
    // Keeps a value as the driver gives it; a column whose store cannot hold it turns into
    // variants (turnIntoVariants). A text is kept once however often it comes (internText).
    void keepValue(int column, const QVariant& value);
    void turnIntoVariants(int column);
    quint32 internText(const QString& text);
    void finishFetch();
    void fetchSlice();
    // Reads the rest when the row is not read yet.
    void ensureRow(int row) const
    {
        if (m_fetch && row >= m_rowCount)
            const_cast<Dataset*>(this)->fetchAll();
    }

    QString m_name;
    Connection* m_conn;
    QString m_sql;
    QHash<QString, QVariant> m_params;
    std::unique_ptr<QSqlQuery> m_query;
    QString m_querySql;
    QString m_directSql; // run unprepared (PostgreSQL, no parameters)
    quint64 m_queryGeneration = 0;
    QStringList m_queryParams;
    QVector<bool> m_queryLike;
    bool m_active = false;
    QStringList m_fieldNames;
    QHash<QString, int> m_fieldIndex;
    QVector<FieldKind> m_kinds;
    using Column = ColumnStore;
    std::vector<Column> m_columns;
    int m_rowCount = 0;
    struct Fetch;
    std::unique_ptr<Fetch> m_fetch;
    QTimer* m_sliceTimer = nullptr;
    // The texts of every column, each repeated text once.
    QVector<QString> m_strings;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
};

} // namespace plat
