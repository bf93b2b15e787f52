/*
 * Provides the growing byte buffer behind the shared string table and the table's deduplicating
 * index. indexOf hashes a text and probes the open-addressing slots. It either returns the number
 * stored in a matching entry, or appends a new entry to m_entries and points a free slot at it.
 * grow and reserve rebuild the slot array at a larger power of two.
 */
#include "xlsstrings.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace plat {

void GrowingBytes::reserve(size_t bytes)
{
    if (bytes > m_capacity)
        grow(bytes);
}

void GrowingBytes::grow(size_t needed)
{
    // Places are 32-bit offsets.
    if (needed >= (size_t(1) << 32))
        throw std::runtime_error("导出的内容超过工作簿的容量！");
    // The new capacity is the largest of what is needed, double the current capacity and 64 KiB,
    // capped below 4 GiB. For example, capacity 0 with 7 bytes needed gives 65536.
    const size_t capacity = std::min(std::max({needed, m_capacity * 2, size_t(1) << 16}), (size_t(1) << 32) - 1);
    // If realloc fails, the old block stays owned by m_data. If it succeeds, the old pointer may
    // already be freed, so it is released rather than freed before m_data takes the new block.
    char* grown = static_cast<char*>(std::realloc(m_data.get(), capacity));
    if (!grown)
        throw std::bad_alloc();
    (void)m_data.release();
    m_data.reset(grown);
    m_capacity = capacity;
}

namespace {

// FNV-1a over the UTF-16 units: a list export looks up every new text, and this is several
// times faster than a general-purpose string hash for the short texts of a list.
quint32 textHash(QStringView s)
{
    quint64 h = 1469598103934665603ull;
    for (const QChar c : s) {
        h ^= c.unicode();
        h *= 1099511628211ull;
    }
    return quint32(h ^ (h >> 32));
}

bool fitsOneByte(QStringView s)
{
    for (const QChar c : s) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

} // namespace

bool XlsStrings::holds(quint32 place, QStringView text) const
{
    // Compares the stored character count first, then the characters, in the width given by bit 0
    // of the entry's flags byte.
    const char* p = m_entries.data() + place;
    if (qFromLittleEndian<quint16>(p + 4) != text.size())
        return false;
    const char* c = p + entryHead;
    if (p[6] & 1) {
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

void XlsStrings::reserve(int texts)
{
    size_t size = std::max<size_t>(1024, m_slots.size());
    // Starts from at least 1024 and doubles until the texts fill no more than three quarters,
    // which keeps the size a power of two for the mask. For 1000 texts, 4000 > 3072 but 4000 <=
    // 6144, so 2048 slots.
    while (4 * size_t(std::max(0, texts)) > 3 * size)
        size *= 2;
    if (size > m_slots.size())
        grow(size);
}

void XlsStrings::grow(size_t size)
{
    std::vector<Slot> grown(size, Slot{0, 0});
    const size_t mask = grown.size() - 1;
    // Reinserts each entry by its stored hash with linear probing under the new mask; the texts
    // are not hashed again.
    for (const Slot& slot : m_slots) {
        if (!slot.place)
            continue;
        size_t at = slot.hash & mask;
        while (grown[at].place)
            at = (at + 1) & mask;
        grown[at] = slot;
    }
    m_slots.swap(grown);
}

quint32 XlsStrings::indexOf(QStringView text)
{
    // Filled up to three quarters: a smaller index stays in the cache for longer.
    if (4 * (size_t(m_count) + 1) > 3 * m_slots.size())
        grow(std::max<size_t>(1024, m_slots.size() * 2));
    // Growing before the probe keeps at least a quarter of the slots free, so the probe loop
    // always reaches a free slot.
    const quint32 h = textHash(text);
    const size_t mask = m_slots.size() - 1;
    size_t at = h & mask;
    for (; m_slots[at].place; at = (at + 1) & mask) {
        if (m_slots[at].hash == h && holds(m_slots[at].place - 1, text))
            return qFromLittleEndian<quint32>(m_entries.data() + m_slots[at].place - 1);
    }
    const bool wide = !fitsOneByte(text);
    const size_t charBytes = size_t(text.size()) * (wide ? 2 : 1);
    const quint32 place = quint32(m_entries.size());
    char* p = m_entries.take(entryHead + charBytes);
    qToLittleEndian(m_count, p);
    qToLittleEndian(quint16(text.size()), p + 4);
    p[6] = char(wide ? 1 : 0);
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
    m_slots[at] = {h, place + 1};
    // m_bytes counts the record form only: 2 count bytes, the flags byte and the characters,
    // without the 4-byte number. "abc" adds 6, and a two-character wide text adds 7.
    m_bytes += qsizetype(3 + charBytes);
    // Numbers start at 0 and follow the order of insertion, which is the order forEach walks the
    // entries.
    return m_count++;
}

} // namespace plat
