/*
 * Keeps texts as packed entries in one growing byte buffer, each found through m_places, and turns
 * them into a shared string table. indexOf finds an earlier equal text through an open-addressing
 * index of (hash, entry + 1) slots over textHash, and appends when there is none; add appends
 * without looking. resolve then numbers the table by walking all entries in order and matching
 * their bytes in a table of its own, so a text that came in twice, through add or through both
 * ways, gets one number.
 */
#include "xlsstrings.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace plat {

namespace {

// FNV-1a over the UTF-16 units, for the lookups of indexOf.
quint32 textHash(QStringView s)
{
    // The 64-bit FNV-1a state is folded to 32 bits by xoring its two halves.
    quint64 h = 1469598103934665603ull;
    for (const QChar c : s) {
        h ^= c.unicode();
        h *= 1099511628211ull;
    }
    return quint32(h ^ (h >> 32));
}

// The same text always has the same entry bytes, so the pass over the entries hashes those,
// eight at a time.
quint32 bytesHash(const char* p, size_t n)
{
    quint64 h = n * 0x9E3779B97F4A7C15ull;
    for (; n >= 8; p += 8, n -= 8) {
        quint64 w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    // The last 0 to 7 bytes go into a zeroed word.
    quint64 w = 0;
    std::memcpy(&w, p, n);
    h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
    return quint32(h ^ (h >> 29));
}

// Always a power of two, which the masks in resolve need: 1000 entries give 2048, since 4000 > 3 *
// 1024 but not 3 * 2048.
size_t indexSize(size_t entries)
{
    // Filled up to three quarters: a smaller index stays in the cache for longer.
    size_t size = 1024;
    while (4 * entries > 3 * size)
        size *= 2;
    return size;
}

} // namespace

bool fitsOneByte(QStringView s)
{
    for (const QChar c : s) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

size_t XlsStrings::entrySize(const char* p)
{
    // The little-endian count in bytes 0 and 1 times the width from flag bit 0: five wide
    // characters take 3 + 10 = 13 bytes.
    return entryHead + size_t(quint8(p[0]) | quint8(p[1]) << 8) * ((p[2] & 1) ? 2 : 1);
}

void XlsStrings::reserve(int entries)
{
    m_places.reserve(size_t(std::max(0, entries)));
}

quint32 XlsStrings::append(QStringView text)
{
    const bool wide = !fitsOneByte(text);
    const size_t charBytes = size_t(text.size()) * (wide ? 2 : 1);
    // The start is recorded before the entry is written, so an entry's number is its place in
    // m_places.
    m_places.push_back(quint32(m_bytes.size()));
    char* p = m_bytes.take(entryHead + charBytes);
    qToLittleEndian(quint16(text.size()), p);
    p[2] = char(wide ? 1 : 0);
    char* c = p + entryHead;
    if (wide) {
        for (const QChar ch : text) {
            qToLittleEndian(ch.unicode(), c);
            c += 2;
        }
    } else {
        for (const QChar ch : text)
            *c++ = char(ch.unicode());
    }
    return quint32(m_places.size() - 1);
}

quint32 XlsStrings::add(QStringView text)
{
    return append(text);
}

bool XlsStrings::holds(quint32 e, QStringView text) const
{
    const char* p = entry(e);
    // The counts are compared before any character, so no read goes past the entry.
    if (qFromLittleEndian<quint16>(p) != text.size())
        return false;
    const char* c = p + entryHead;
    if (p[2] & 1) {
        for (const QChar ch : text) {
            if (qFromLittleEndian<quint16>(c) != ch.unicode())
                return false;
            c += 2;
        }
        return true;
    }
    for (const QChar ch : text) {
        if (quint8(*c++) != ch.unicode())
            return false;
    }
    return true;
}

// Slots are placed again by their stored hash, without hashing the text again; size must be a
// power of two for the mask.
void XlsStrings::grow(size_t size)
{
    std::vector<Slot> grown(size, Slot{0, 0});
    const size_t mask = grown.size() - 1;
    for (const Slot& slot : m_slots) {
        if (!slot.entry)
            continue;
        size_t at = slot.hash & mask;
        while (grown[at].entry)
            at = (at + 1) & mask;
        grown[at] = slot;
    }
    m_slots.swap(grown);
}

quint32 XlsStrings::indexOf(QStringView text)
{
    // Growing before the insert keeps the index at most three quarters full, so the probe below
    // always ends at a free slot; the first call grows the empty index to 1024.
    if (4 * (size_t(m_indexed) + 1) > 3 * m_slots.size())
        grow(std::max<size_t>(1024, m_slots.size() * 2));
    const quint32 h = textHash(text);
    const size_t mask = m_slots.size() - 1;
    size_t at = h & mask;
    // The probe ends either at the equal text or at the free slot that the new entry takes.
    for (; m_slots[at].entry; at = (at + 1) & mask) {
        if (m_slots[at].hash == h && holds(m_slots[at].entry - 1, text))
            return m_slots[at].entry - 1;
    }
    const quint32 e = append(text);
    m_slots[at] = {h, e + 1};
    ++m_indexed;
    return e;
}

XlsStrings::Table XlsStrings::resolve() const
{
    const quint32 n = entries();
    Table table;
    table.index.resize(n);
    // A table of its own, so resolve leaves the object unchanged and also sees entries that add
    // made.
    std::vector<Slot> seen(indexSize(n), Slot{0, 0});
    const size_t mask = seen.size() - 1;
    // Entry e is hashed and its slot fetched `ahead` entries before it is looked up.
    constexpr quint32 ahead = 16;
    quint32 hashes[ahead];
    auto place = [&](quint32 e) {
        const quint32 h = hashes[e % ahead];
        const char* p = entry(e);
        const size_t size = entrySize(p);
        size_t at = h & mask;
        for (; seen[at].entry; at = (at + 1) & mask) {
            const quint32 other = seen[at].entry - 1;
            // Equal bytes, count and flags included, mean the same text; the entry takes the
            // earlier one's number.
            if (seen[at].hash == h && std::memcmp(entry(other), p, size) == 0) {
                table.index[e] = table.index[other];
                return;
            }
        }
        seen[at] = {h, e + 1};
        table.index[e] = table.count++;
        table.bytes += qsizetype(size);
    };
    // Entry e is hashed at step e and placed at step e + 16, so the loop runs n + 16 steps: for n
    // = 3, hashes at steps 0 to 2, places at 16 to 18.
    for (quint32 e = 0; e < n + ahead; ++e) {
        if (e >= ahead)
            place(e - ahead); // frees its place among the hashes for entry e
        if (e < n) {
            const char* p = entry(e);
            const quint32 h = bytesHash(p, entrySize(p));
            hashes[e % ahead] = h;
            __builtin_prefetch(&seen[h & mask]);
        }
    }
    return table;
}

} // namespace plat
