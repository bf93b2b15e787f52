#pragma once
#include <QString>
#include <QStringView>

namespace plat {

// One text element of a PostgreSQL array literal ('{"a","b"}'): the text in double quotes, with
// every '"' and '\' inside escaped by a backslash, added to the end of the literal.
void appendPgArrayText(QString& literal, QStringView text);

} // namespace plat
