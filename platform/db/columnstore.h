#pragma once
#include "fieldtext.h"

#include <QDate>
#include <QTime>
#include <QVariant>

#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

namespace plat {

// How a result's column reads: from the type SQLite's table declares for it (an expression
// column declares none and reads as Text until its values tell), from the type Qt's PostgreSQL
// driver gives it, or from the values an expression column of SQLite holds.
FieldKind kindOfDeclared(const char* declared);
FieldKind kindOfMetaType(int type);
// A column that holds a text anywhere (a number or an empty text, as a print table's amounts) is
// a text column, so its empty texts stay empty; its numbers still show as numbers.
FieldKind kindOfValues(const std::vector<QVariant>& values);

// A NULL as the datasets keep and bind it.
inline QVariant nullValue()
{
    return QVariant(QMetaType(QMetaType::QString));
}

// Date-times are kept as wall-clock milliseconds since the first Julian day, no time zone.
constexpr qint64 msecsPerDay = 86400000;

// "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss" (the stored form) as wall-clock milliseconds; -1 for any
// other text.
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

inline qint64 wallClockOf(const QDate& date, const QTime& time)
{
    return date.toJulianDay() * msecsPerDay + (time.isValid() ? time.msecsSinceStartOfDay() : 0);
}

// And back: the date and the time of day of a stored wall-clock moment.
inline QDate wallClockDate(qint64 wall)
{
    return QDate::fromJulianDay(wall / msecsPerDay);
}

inline QTime wallClockTime(qint64 wall)
{
    return QTime::fromMSecsSinceStartOfDay(int(wall % msecsPerDay));
}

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
    void grow();

    std::vector<quint32> m_slots; // an entry's index + 1; 0: empty
    std::vector<Entry> m_entries;
    std::vector<char> m_bytes;
};

// How often a text column's texts are found again among those read before: a column whose
// texts hardly repeat (document numbers) stops looking them up and keeps each as it comes.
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

// One column's values. A column keeps the store its declared type asks for until a value
// does not fit it (SQLite lets any column hold any value); then it keeps variants.
struct ColumnStore {
    enum class Store : quint8 { Number, Integer, Boolean, WallClock, Text, Variant };
    // The store a column of the kind starts with.
    static Store storeFor(FieldKind kind);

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
    // Keeps the values from now on as variants, the values kept so far first.
    void turnIntoVariants(std::vector<QVariant> keptSoFar);
};

} // namespace plat
