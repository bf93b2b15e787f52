#pragma once
#include <QSqlError>
#include <QString>

#include <stdexcept>

namespace plat {

// A failed statement or connection. Handlers never let it cross the event loop: the guard
// turns it into an error box (guard.h).
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& text, bool uniqueViolation = false, const QString& code = {})
        : std::runtime_error(text.toStdString()), m_text(text), m_unique(uniqueViolation), m_code(code)
    {
    }
    // The driver's own text: for the details area and the log, never shown alone.
    QString text() const { return m_text; }
    // The database's error code: SQLite's result code or PostgreSQL's SQLSTATE; may be empty.
    QString code() const { return m_code; }
    // The statement broke a unique index: another workstation stored the same key meanwhile.
    bool isUniqueViolation() const { return m_unique; }
    // The failure ended the transaction it ran in: the database took back everything the
    // transaction had written, and nothing more may run in it (Connection::send).
    bool transactionLost() const { return m_lost; }
    DbError endingTransaction() const
    {
        DbError e(m_text, false, m_code);
        e.m_lost = true;
        return e;
    }

private:
    QString m_text;
    bool m_unique;
    QString m_code;
    bool m_lost = false;
};

// The database's own text of a failure, else the driver's; never empty, since the details of
// the clerk's message and the log are all there is to go on. The drivers give no text at all
// only where they refuse a statement on a connection that is no longer open (the server went
// away under it).
inline QString failureText(const QSqlError& e)
{
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("数据库连接已断开（错误类型 %1）").arg(int(e.type()));
    return text;
}

// The error of a failed statement, with the database's own text; unique violations of both
// databases (PostgreSQL 23505, SQLite 2067 and 1555) are told as such.
inline DbError dbErrorOf(const QSqlError& e)
{
    const QString code = e.nativeErrorCode();
    const bool unique = code == QLatin1String("23505") || code == QLatin1String("2067") || code == QLatin1String("1555");
    return DbError(failureText(e), unique, code);
}

// A refusal with a message for the clerk, raised deep inside an action (a full numbering base,
// say) and shown by the same guard.
class UserError : public std::runtime_error {
public:
    explicit UserError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

// The program is ending and the clerk has been told why: the action that ran into it stops
// here, without a box of its own.
class ProgramEnding : public std::runtime_error {
public:
    ProgramEnding() : std::runtime_error("program ending") {}
};

} // namespace plat
