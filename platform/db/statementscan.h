#pragma once
#include "connection.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace plat {

// A dataset's statement as the database receives it: each ":name" parameter a "?" (a name that
// stands twice is a mistake of the caller), quoted texts and "::" casts left alone. On SQLite a
// parameter right after LIKE gets "escape '\'" and each ORDER BY term of ours the pinyin
// collation (the columns declare none, so that the file stays usable with the stock shell); a
// term on iid keeps none (integers ignore a collation, and without one the rows come in key
// order without a sort). On PostgreSQL LIKE becomes ILIKE.
struct ScannedStatement {
    QString sql;
    QStringList params;      // one name per placeholder, in order, in lower case
    QVector<bool> likeParam; // the placeholder stands right after LIKE
};

ScannedStatement scanStatement(const QString& sql, Backend backend);

} // namespace plat
