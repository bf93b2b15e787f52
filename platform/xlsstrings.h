#pragma once
#include <QStringView>
#include <QtGlobal>

#include <cstdlib>
#include <memory>
#include <vector>

namespace plat {

// Bytes added at the end of one buffer that grows without being cleared first (a long export
// runs to megabytes). Places are offsets from the start, below 4 GB.
class GrowingBytes {
public:
    // Room for `bytes` after everything taken before; valid until the next take().
    char* take(size_t bytes)
    {
        if (m_used + bytes > m_capacity)
            grow(m_used + bytes);
        char* p = m_data.get() + m_used;
        m_used += bytes;
        return p;
    }
    void reserve(size_t bytes);
    const char* data() const { return m_data.get(); }
    size_t size() const { return m_used; }

private:
    void grow(size_t needed);
    struct Free {
        void operator()(char* p) const { std::free(p); }
    };
    std::unique_ptr<char, Free> m_data;
    size_t m_used = 0;
    size_t m_capacity = 0;
};

// The shared string table of a workbook: each distinct text once, numbered in the order first
// met, and kept as the table's record holds it: its character count, a flags byte, and its
// characters, one byte each when every one fits, else two (little-endian).
class XlsStrings {
public:
    // The number of a text of 1 to 32767 characters, added when it is new.
    quint32 indexOf(QStringView text);
    quint32 count() const { return m_count; }
    // Room for this many texts, known beforehand.
    void reserve(int texts);
    // The bytes the texts take in the record, before it is split into pieces.
    qsizetype bytes() const { return m_bytes; }
    // Calls f(characters, count, wide) for each text in number order.
    template <typename F>
    void forEach(F&& f) const;

private:
    struct Slot {
        quint32 hash;
        quint32 place; // where the text's entry starts + 1; 0: a free slot
    };
    // Each entry: the text's number (4 bytes), its character count (2), the flags byte, the
    // characters.
    static constexpr int entryHead = 7;
    bool holds(quint32 place, QStringView text) const;
    void grow(size_t size);

    GrowingBytes m_entries;
    // An open-addressing index over the entries.
    std::vector<Slot> m_slots;
    quint32 m_count = 0;
    qsizetype m_bytes = 0;
};

template <typename F>
void XlsStrings::forEach(F&& f) const
{
    for (const char *p = m_entries.data(), *const end = p + m_entries.size(); p < end;) {
        const quint16 n = quint16(quint8(p[4]) | quint8(p[5]) << 8);
        const bool wide = p[6] & 1;
        f(p + entryHead, n, wide);
        p += entryHead + size_t(n) * (wide ? 2 : 1);
    }
}

} // namespace plat
