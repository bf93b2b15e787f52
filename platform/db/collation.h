#pragma once
#include <QString>

namespace plat {

// Chinese names sort in pinyin order, as the clerks expect: ICU's "zh" collation, with ties
// broken by code point so that different texts never compare equal.
int comparePinyin(const QString& a, const QString& b);
// Registers the collation "pinyin" on an open SQLite connection handle (sqlite3*).
bool registerSqliteCollation(void* sqliteHandle);

} // namespace plat
