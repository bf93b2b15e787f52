/*
 * Reads the cells of an open dataset from its column stores, where each column keeps one kind of
 * store (doubles, integers, booleans and wall-clock values in the integer array, shared-text
 * indexes, or plain variants) plus a null check. Every reader reaches ensureRow before the bounds
 * check, so a row past those read so far makes the rest of a long result be read first, and a row
 * or column out of range reads as NULL. valueRef builds a variant from the store. The typed
 * readers skip the variant wherever the store allows and fall back to valueRef otherwise. The
 * current-row getters turn a field name into a column with fieldIndex and read row m_current.
 */
#include "columnstore.h"
#include "dataset.h"

#include <algorithm>
#include <bit>

// The cells of an open dataset as its column stores keep them: values, numbers, date-times and
// texts, one cell at a time or many rows of a column at once.
namespace plat {

QVariant Dataset::valueAt(int row, int column) const
{
    return valueRef(row, column);
}

QVariant Dataset::valueRef(int row, int column) const
{
    // Must come before the bounds check: m_rowCount only grows once the rest is read, so an unread
    // row would otherwise read as NULL.
    ensureRow(row);
    if (row < 0 || row >= m_rowCount || column < 0 || column >= int(m_columns.size()))
        return {};
    const Column& col = m_columns[column];
    using Store = Column::Store;
    // A variant store keeps its NULLs as null variants, so it needs no separate null check.
    if (col.store == Store::Variant)
        return col.variants[row];
    if (col.isNull(row)) {
        // A NULL in a typed store gives a null variant of that store's type, so callers still see
        // the column's kind.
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
    // Booleans share the integer array; any nonzero value reads as true.
    case Store::Boolean: return col.integers[row] != 0;
    case Store::WallClock: {
        const qint64 wall = col.integers[row];
        return QDateTime(wallClockDate(wall), wallClockTime(wall));
    }
    // An index into m_strings; the returned QString shares the stored text's data.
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
    // The largest row is found first so the rest is read at most once for the whole batch; with no
    // rows, or only negative ones, last stays -1 and ensureRow reads nothing.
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
    // A text store under a field kind other than Text reports Other, so its cells are read through
    // the value calls and formatted by their kind.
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
    // Covers Integer, Boolean and WallClock, all held as qint64; a negative integer shows as a
    // large quint64, and number() casts it back.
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
    // isNullAt also reads the rest and checks the bounds, so the index below is in range.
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
        // Only numeric variants count: a text such as "12" gives 0 and false here, and
        // numberOrZeroAt converts it.
        if (type == QMetaType::Double || type == QMetaType::LongLong || type == QMetaType::Int) {
            if (ok)
                *ok = true;
            return v.toDouble();
        }
        return 0;
    }
    // Boolean, WallClock and Text stores are not numbers here.
    default: return 0;
    }
}

double Dataset::numberOrZeroAt(int row, int column) const
{
    bool number = false;
    const double x = numberAt(row, column, &number);
    // Example: a text cell "3.5" fails numberAt, and the variant conversion gives 3.5; a text that
    // is not a number gives 0.
    return number ? x : valueRef(row, column).toDouble();
}

bool Dataset::wallClockAt(int row, int column, QDate* date, QTime* time) const
{
    if (isNullAt(row, column))
        return false;
    const Column& col = m_columns[column];
    // On false, *date and *time are left as they were.
    if (col.store == Column::Store::WallClock) {
        const qint64 wall = col.integers[row];
        *date = wallClockDate(wall);
        *time = wallClockTime(wall);
        return true;
    }
    // A column turned into variants can still hold date-times.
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
        // Returns the stored QString itself, with no view and no copy; a NULL gives a null
        // QString.
        if (col.store == Column::Store::Text && m_kinds[column] == FieldKind::Text)
            return col.isNull(row) ? QString() : m_strings[col.texts[row]]; // shared, not copied
    }
    QString scratch;
    // Every other cell is formatted by textView into scratch, then copied once.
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
            // wallClockAt checks for NULL again.
            if (!wallClockAt(row, column, &date, &time))
                return {};
            return wallClockTextView(date, time, scratch);
        }
        // Numbers straight from their column, without a variant.
        if (col.store == Column::Store::Number || col.store == Column::Store::Integer) {
            if (col.isNull(row))
                return {};
            // The field kind decides the format of the number.
            if (col.store == Column::Store::Number)
                return numberTextView(col.numbers[row], m_kinds[column], scratch);
            return integerTextView(col.integers[row], m_kinds[column], scratch);
        }
    }
    // Variant and Boolean stores, texts under another kind, and cells out of range (a null
    // variant) are formatted from a variant.
    return fieldTextView(valueRef(row, column), fieldKind(column), scratch);
}

int Dataset::sharedTextIndex(int row, int column) const
{
    ensureRow(row);
    if (row < 0 || row >= m_rowCount || column < 0 || column >= int(m_columns.size()))
        return -1;
    const Column& col = m_columns[column];
    // The same test as textAt's shortcut, so an index is given exactly where that shortcut returns
    // the shared text.
    if (col.store != Column::Store::Text || m_kinds[column] != FieldKind::Text || col.isNull(row))
        return -1;
    return int(col.texts[row]);
}

QVariant Dataset::value(const QString& field) const
{
    // An unknown field (-1) or no current row (-1) reads as NULL through valueRef's bounds check.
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
    // Any other type, a number included, gives an invalid QDateTime.
    return {};
}

QDate Dataset::asDate(const QString& field) const
{
    // An invalid date-time gives an invalid QDate.
    return asDateTime(field).date();
}

} // namespace plat
