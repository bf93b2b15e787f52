#include "pgcopy.h"

#include "connection.h"
#include "dberror.h"
#include "drivercell.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

struct pg_conn;
struct pg_result;

namespace plat {

namespace {

// libpq's values the COPY needs (libpq-fe.h; fixed in its interface).
constexpr int pgresCommandOk = 1;
constexpr int pgresCopyIn = 4;
constexpr int pgDiagSqlstate = 'C';

// libpq's functions, from the libpq that Qt's PostgreSQL driver loaded: the program links none.
struct PgCopyApi {
    pg_result* (*exec)(pg_conn*, const char*) = nullptr;
    int (*putCopyData)(pg_conn*, const char*, int) = nullptr;
    int (*putCopyEnd)(pg_conn*, const char*) = nullptr;
    pg_result* (*getResult)(pg_conn*) = nullptr;
    int (*resultStatus)(const pg_result*) = nullptr;
    char* (*resultErrorField)(const pg_result*, int) = nullptr;
    char* (*cmdTuples)(pg_result*) = nullptr;
    void (*clear)(pg_result*) = nullptr;
    char* (*errorMessage)(const pg_conn*) = nullptr;
    const char* (*parameterStatus)(const pg_conn*, const char*) = nullptr;
    bool ok = false;
};

const PgCopyApi& api()
{
    static const PgCopyApi pq = [] {
        PgCopyApi a;
        loadLibpqFunction(a.exec, "PQexec");
        loadLibpqFunction(a.putCopyData, "PQputCopyData");
        loadLibpqFunction(a.putCopyEnd, "PQputCopyEnd");
        loadLibpqFunction(a.getResult, "PQgetResult");
        loadLibpqFunction(a.resultStatus, "PQresultStatus");
        loadLibpqFunction(a.resultErrorField, "PQresultErrorField");
        loadLibpqFunction(a.cmdTuples, "PQcmdTuples");
        loadLibpqFunction(a.clear, "PQclear");
        loadLibpqFunction(a.errorMessage, "PQerrorMessage");
        loadLibpqFunction(a.parameterStatus, "PQparameterStatus");
        a.ok = a.exec && a.putCopyData && a.putCopyEnd && a.getResult && a.resultStatus && a.resultErrorField
               && a.cmdTuples && a.clear && a.errorMessage && a.parameterStatus;
        return a;
    }();
    return pq;
}

// The server's refusal as the Qt driver words it: libpq's message and the SQLSTATE.
DbError refusal(const PgCopyApi& pq, pg_conn* conn, const pg_result* result)
{
    const char* state = result ? pq.resultErrorField(result, pgDiagSqlstate) : nullptr;
    const QString code = state ? QString::fromLatin1(state) : QString();
    QString text = QString::fromUtf8(pq.errorMessage(conn)).trimmed();
    if (!code.isEmpty())
        text += QStringLiteral("(%1)").arg(code);
    return DbError(text, code == QLatin1String("23505"), code);
}

} // namespace

void CopyRows::text(QStringView text)
{
    const size_t at = m_bytes.size();
    char* start = m_bytes.take(size_t(m_encoder.requiredSpace(text.size())));
    char* end = m_encoder.appendToBuffer(start, text);
    m_bytes.truncate(at + size_t(end - start));
    const auto special = [](char c) { return c == '\\' || c == '\t' || c == '\n' || c == '\r'; };
    if (std::none_of(start, end, special))
        return;
    // Seldom: the text again, escaped.
    const QByteArray plainText(start, end - start);
    m_bytes.truncate(at);
    for (const char c : plainText) {
        if (!special(c)) {
            *m_bytes.take(1) = c;
            continue;
        }
        char* p = m_bytes.take(2);
        p[0] = '\\';
        p[1] = c == '\\' ? '\\' : c == '\t' ? 't' : c == '\n' ? 'n' : 'r';
    }
}

int pgCopyIn(Connection& connection, const QByteArray& statement, const CopyRows& rows)
{
    const PgCopyApi& pq = api();
    pg_conn* conn = pq.ok ? (connection.backend() == Backend::Postgres ? pgConnection(connection.database()) : nullptr) : nullptr;
    if (!conn)
        return -1;
    emit connection.events()->aboutToRun();
    // Results of an earlier statement still waiting on the connection are dropped by PQexec as
    // the Qt driver drops them before its next statement; a dataset still reading its rows has
    // read them all on aboutToRun.
    const char* encoding = pq.parameterStatus(conn, "client_encoding");
    if (!encoding || (qstrcmp(encoding, "UTF8") != 0 && qstrcmp(encoding, "UNICODE") != 0))
        return -1;
    pg_result* start = pq.exec(conn, statement.constData());
    if (pq.resultStatus(start) != pgresCopyIn) {
        const DbError error = refusal(pq, conn, start);
        pq.clear(start);
        throw error;
    }
    pq.clear(start);
    // Sent in pieces below libpq's 2 GB limit of one call.
    const size_t piece = size_t(1) << 24;
    bool sent = true;
    for (size_t at = 0; sent && at < rows.size(); at += piece)
        sent = pq.putCopyData(conn, rows.data() + at, int(std::min(piece, rows.size() - at))) == 1;
    pq.putCopyEnd(conn, sent ? nullptr : "发送中断");
    int stored = 0;
    std::optional<DbError> error;
    while (pg_result* result = pq.getResult(conn)) {
        if (pq.resultStatus(result) == pgresCommandOk)
            stored = std::atoi(pq.cmdTuples(result));
        else if (!error)
            error = refusal(pq, conn, result);
        pq.clear(result);
    }
    if (error)
        throw *error;
    return stored;
}

} // namespace plat
