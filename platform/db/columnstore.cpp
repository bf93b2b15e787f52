/*
 * Chooses a result column's kind from what is known of it, maps each kind to the store its values
 * start in, and rehashes the table of TextIds. kindOfDeclared reads a type SQLite declares,
 * kindOfMetaType a Qt type from the driver, and kindOfValues the variants an expression column
 * holds once reading ends.
 */
#include "columnstore.h"

#include <QByteArray>

#include <algorithm>

namespace plat {

FieldKind kindOfDeclared(const char* declared)
{
    if (!declared || !*declared)
        return FieldKind::Text; // decided from the values
    // Upper-cased so the tests ignore case; the exact names come first, then substrings: "BIGINT"
    // holds INT and reads as Integer, "DOUBLE PRECISION" holds DOUB and reads as Float,
    // "VARCHAR(20)" matches none and reads as Text.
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

// Nulls are skipped and any other non-number decides Text at once; a double anywhere wins over
// integers: {1, 2.5, NULL} gives Float, {1, 2} LargeInt, only NULLs or no values Text.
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

void TextIds::grow()
{
    // The slot count starts at 1024 and doubles, so it stays a power of two and hash & mask picks
    // a slot; idOf grows before the table is half full, so a linear probe always reaches an empty
    // slot.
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

ColumnStore::Store ColumnStore::storeFor(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Float: return Store::Number;
    case FieldKind::Integer:
    case FieldKind::LargeInt:
    case FieldKind::AutoInc: return Store::Integer;
    case FieldKind::Boolean: return Store::Boolean;
    case FieldKind::DateTime: return Store::WallClock;
    case FieldKind::Text: return Store::Text;
    }
    return Store::Variant;
}

void ColumnStore::turnIntoVariants(std::vector<QVariant> keptSoFar)
{
    store = Store::Variant;
    // Swapping with empty vectors frees their capacity, which clear() would keep; the null flags
    // stay, being per row in any store.
    std::vector<double>().swap(numbers);
    std::vector<qint64>().swap(integers);
    std::vector<quint32>().swap(texts);
    variants = std::move(keptSoFar);
}

} // namespace plat
