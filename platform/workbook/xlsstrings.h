#pragma once
#include "growingbytes.h"

#include <QStringView>
#include <QtGlobal>

#include <memory>
#include <vector>

namespace plat {

// Whether every character of the text fits one byte: a workbook then keeps it one byte a
// character, else two.
bool fitsOneByte(QStringView text);

// The shared string table of a workbook: each distinct text once, numbered in the order first
// met, kept as the table's record holds it: its character count, a flags byte, and its
// characters, one byte each when every one fits, else two (little-endian).
//
// Texts come in under numbers of their own (entries), in one of two ways: looked up first
// (indexOf: a text met that way before gets its entry again), or added without a lookup (add:
// for texts the caller already keeps once each, such as a list's stored texts). The entries
// become the table's numbers in one pass when the book is written (resolve), which also finds
// a text that came in twice: walking the entries in order, it looks ahead and fetches the
// index memory before it is needed, where a lookup per text waits for the memory each time.
class XlsStrings {
public:
    // The entry of a text of 1 to 32767 characters, added when it is new.
    quint32 indexOf(QStringView text);
    // A new entry for the text, without a lookup.
    quint32 add(QStringView text);
    quint32 entries() const { return quint32(m_places.size()); }
    // Room for this many entries, known beforehand.
    void reserve(int entries);

    // The table: each entry's number in it, how many texts it has, and the bytes they take
    // in the record before it is split into pieces.
    struct Table {
        std::vector<quint32> index;
        quint32 count = 0;
        qsizetype bytes = 0;
    };
    Table resolve() const;
    // Calls f(characters, count, wide) for each text of the table in its order.
    template <typename F>
    void forEach(const Table& table, F&& f) const;

private:
    struct Slot {
        quint32 hash;
        quint32 entry; // entry + 1; 0: a free slot
    };
    // Each entry: the character count (2 bytes), the flags byte, the characters.
    static constexpr int entryHead = 3;
    quint32 append(QStringView text);
    bool holds(quint32 entry, QStringView text) const;
    const char* entry(quint32 e) const { return m_bytes.data() + m_places[e]; }
    static size_t entrySize(const char* p);
    void grow(size_t size);

    GrowingBytes m_bytes;
    std::vector<quint32> m_places; // where each entry starts
    // An open-addressing index over the entries indexOf added.
    std::vector<Slot> m_slots;
    quint32 m_indexed = 0;
};

template <typename F>
void XlsStrings::forEach(const Table& table, F&& f) const
{
    quint32 next = 0;
    for (quint32 e = 0; e < entries() && next < table.count; ++e) {
        if (table.index[e] != next)
            continue; // a text met before
        ++next;
        const char* p = entry(e);
        const quint16 n = quint16(quint8(p[0]) | quint8(p[1]) << 8);
        f(p + entryHead, n, bool(p[2] & 1));
    }
}

} // namespace plat
