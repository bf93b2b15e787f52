/*
 * Orders text in pinyin order with one ICU collator for "zh", shared by comparePinyin and by
 * SQLite connections on which registerSqliteCollation has named it "pinyin". When the collator
 * calls two strings equal, or could not be opened, the UTF-16 code units and then the lengths
 * decide, so two different strings never compare equal.
 */
#include "collation.h"

#include <sqlite3.h>
#include <unicode/ucol.h>

namespace plat {
namespace {
UCollator* collator()
{
    // Opened once on first use and kept; nullptr makes every comparison fall back to code units.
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
    const int n = std::min(aLen, bLen);
    for (int i = 0; i < n; ++i)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return aLen == bLen ? 0 : (aLen < bLen ? -1 : 1);
}

int sqliteCompare(void*, int aBytes, const void* a, int bBytes, const void* b)
{
    // SQLite passes byte counts of UTF-16 text, so halving gives code units: 6 bytes are 3.
    return compareUtf16(static_cast<const UChar*>(a), aBytes / 2, static_cast<const UChar*>(b), bBytes / 2);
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
    return db && sqlite3_create_collation_v2(db, "pinyin", SQLITE_UTF16_ALIGNED, nullptr, sqliteCompare, nullptr)
                     == SQLITE_OK;
}

} // namespace plat
