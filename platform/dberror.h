#pragma once
#include <QSqlError>
#include <QString>

#include <stdexcept>

namespace plat {

// A failed statement or connection. Handlers never let it cross the event loop: the guard
// turns it into an error box (guard.h).
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& text, bool uniqueViolation = false)
        : std::runtime_error(text.toStdString()), m_text(text), m_unique(uniqueViolation)
    {
    }
    QString text() const { return m_text; }
    // The statement broke a unique index: another workstation stored the same key meanwhile.
    bool isUniqueViolation() const { return m_unique; }

private:
    QString m_text;
    bool m_unique;
};

// The error of a failed statement, with the database's own text; unique violations of both
// databases (PostgreSQL 23505, SQLite 2067 and 1555) are told as such.
inline DbError dbErrorOf(const QSqlError& e)
{
    const QString code = e.nativeErrorCode();
    const bool unique = code == QLatin1String("23505") || code == QLatin1String("2067") || code == QLatin1String("1555");
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.text().trimmed();
    return DbError(text, unique);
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

} // namespace plat
