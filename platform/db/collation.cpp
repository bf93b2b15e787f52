/*
 * Orders texts by ICU's Chinese ("zh") collation, both for Qt strings and as a SQLite collation
 * that SQLite calls with UTF-8 keys. Both paths share one collator opened on first use. Where ICU
 * finds two texts equal, or the collator could not be opened, the raw units decide and then the
 * length, so two texts compare equal only when they are identical.
 */
#include "collation.h"

#include <sqlite3.h>
#include <unicode/ucol.h>

#include <algorithm>
#include <cstring>

namespace plat {
namespace {
UCollator* collator()
{
    // Opened once, on the first call; a failed open leaves null for good, and every comparison
    // then falls back to the raw units.
    static UCollator* coll = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator* c = ucol_open("zh", &status);
        return U_FAILURE(status) ? nullptr : c;
    }();
    return coll;
}

int compareUtf16(const UChar* a, int aLen, const UChar* b, int bLen)
{
    if (UCollator* c = collator()) {
        const UCollationResult r = ucol_strcoll(c, a, aLen, b, bLen);
        if (r != UCOL_EQUAL)
            return r == UCOL_LESS ? -1 : 1;
    }
    // Tie-break on UTF-16 code units, then on length: "ab" against "abc" matches on two units and
    // returns -1 as the shorter.
    const int n = std::min(aLen, bLen);
    for (int i = 0; i < n; ++i)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return aLen == bLen ? 0 : (aLen < bLen ? -1 : 1);
}

// SQLite stores text as UTF-8: comparing it as such spares a conversion and an allocation of
// both keys on every comparison. UTF-8 byte order is code point order, for the tie-break.
int sqliteCompare(void*, int aBytes, const void* a, int bBytes, const void* b)
{
    const auto* x = static_cast<const char*>(a);
    const auto* y = static_cast<const char*>(b);
    if (UCollator* c = collator()) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult r = ucol_strcollUTF8(c, x, aBytes, y, bBytes, &status);
        if (U_SUCCESS(status) && r != UCOL_EQUAL)
            return r == UCOL_LESS ? -1 : 1;
    }
    const int n = std::min(aBytes, bBytes);
    // With n zero memcmp is not called at all, so the pointer of an empty key is never read.
    if (const int r = n ? std::memcmp(x, y, size_t(n)) : 0)
        return r < 0 ? -1 : 1;
    return aBytes == bBytes ? 0 : (aBytes < bBytes ? -1 : 1);
}
} // namespace

int comparePinyin(const QString& a, const QString& b)
{
    return compareUtf16(reinterpret_cast<const UChar*>(a.utf16()), int(a.size()),
                        reinterpret_cast<const UChar*>(b.utf16()), int(b.size()));
}

bool registerSqliteCollation(void* sqliteHandle)
{
    auto* db = static_cast<sqlite3*>(sqliteHandle);
    return db && sqlite3_create_collation_v2(db, "pinyin", SQLITE_UTF8, nullptr, sqliteCompare, nullptr)
                     == SQLITE_OK;
}

} // namespace plat
