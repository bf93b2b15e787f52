#pragma once
#include "growingbytes.h"

#include <QByteArray>
#include <QStringEncoder>
#include <QStringView>

#include <cstring>

namespace plat {

class Connection;

// Rows in the text format of PostgreSQL's COPY: fields split by tabs, rows ended by newlines,
// NULL as \N, and in a text every backslash, tab, newline and carriage return escaped.
class CopyRows {
public:
    void text(QStringView text); // UTF-8, escaped
    void plain(const char* bytes, size_t size) { std::memcpy(m_bytes.take(size), bytes, size); }
    void null() { plain("\\N", 2); }
    // After each field: a tab, or after the row's last field a newline.
    void endField(bool lastOfRow) { *m_bytes.take(1) = lastOfRow ? '\n' : '\t'; }
    const char* data() const { return m_bytes.data(); }
    size_t size() const { return m_bytes.size(); }

private:
    GrowingBytes m_bytes;
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
};

// Runs `copy table(columns) from stdin` with the rows on the connection's own libpq connection,
// inside whatever transaction the connection is in, and returns the rows stored. Returns -1,
// having sent nothing, when the connection cannot take a COPY (not PostgreSQL, libpq not at
// hand, texts not sent as UTF-8): the caller writes the rows another way. A refusal of the server is thrown as DbError with its text and SQLSTATE.
int pgCopyIn(Connection& connection, const QByteArray& statement, const CopyRows& rows);

} // namespace plat
