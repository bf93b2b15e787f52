#pragma once
#include "dberror.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QSqlQuery;

namespace plat {

enum class Backend { Sqlite, Postgres };

// How to reach one database. Host, port, database and credentials go to the driver as
// separate options; nothing typed by a clerk is pasted into a connection string.
struct ConnectionParams {
    Backend backend = Backend::Sqlite;
    QString file;     // SQLite: the database file, which must already exist
    QString host;     // PostgreSQL
    int port = 5432;
    QString database;
    QString user;
    QString password;
    int connectTimeoutSeconds = 5;
};

// Tells the datasets of a connection that it is about to close, so that they give up the
// statements they prepared on it while it still exists.
class ConnectionEvents : public QObject {
    Q_OBJECT
signals:
    void aboutToClose();
    // Another statement is about to run: a dataset still reading its rows reads the rest first.
    void aboutToRun();
};

// One named database connection of the data module.
class Connection {
public:
    explicit Connection(QString name);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    QString name() const { return m_name; }
    Backend backend() const { return m_params.backend; }
    const ConnectionParams& params() const { return m_params; }

    // Opens with these parameters; false with the driver's text on failure. A SQLite file that
    // is missing, locked or not a database fails here: opening never creates a database.
    bool open(const ConnectionParams& params, QString* error = nullptr);
    void close();
    // True while the connection works: for PostgreSQL a lost server is noticed, not only a
    // connection closed by the program.
    bool connected();
    bool isOpen() const;
    QSqlDatabase database() const;
    // Changes whenever the connection is opened or closed: statements prepared before are void.
    quint64 generation() const { return m_generation; }
    ConnectionEvents* events() { return &m_events; }

    // Transactions; see Transaction below for the guard every writing action uses.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_depth > 0; }
    // Every statement reaches the database through send: statement() sends it (preparing it
    // again on a connection opened since, as the generation tells) and returns its result. A
    // server connection lost under the program (the server restarted) costs the clerk nothing:
    // a connection whose reopen failed earlier is reopened first, and a statement that fails
    // outside a transaction on a server that no longer answers is sent once more on a fresh
    // connection. Inside a transaction the failure stands, since the transaction went with the
    // connection. A server still away raises DbError with the driver's text.
    template <typename Statement>
    auto send(Statement&& statement) -> decltype(statement())
    {
        reopenIfLostBefore();
        refuseInLostTransaction();
        if (!isOpen()) {
            const DbError closed(QStringLiteral("数据库连接已关闭"));
            throw m_depth > 0 ? failedInTransaction(closed) : closed;
        }
        try {
            return statement();
        } catch (const DbError& e) {
            if (m_depth > 0)
                throw failedInTransaction(e);
            if (!reopenIfLost())
                throw;
        }
        return statement();
    }
    // Asked after every reopen the connection makes by itself: why the program cannot work on
    // the database now reached (another database may have been put in the old one's place),
    // empty when it can. A refusal closes the connection, and it is not reopened by itself again.
    // The check may also throw, to stop the action that reached the database.
    void setReopenCheck(std::function<QString(Connection&)> check) { m_reopenCheck = std::move(check); }
    // False once a failed statement has ended the transaction under the program: SQLite takes
    // the whole transaction back by itself on a full disk, an I/O error, busy or out of memory,
    // and a server's transaction goes with a lost connection. Every statement would then be
    // committed alone, so send refuses each one until the transaction is rolled back.
    bool transactionStands() const;
    // Runs one statement without parameters (used for savepoints and session settings).
    void run(const QString& statement);
    // Holds the key (a numbering base, a table's key value) for the rest of the transaction:
    // another workstation asking for the same key waits until this transaction ends, then
    // sees what it stored. On SQLite the writing transaction already holds the database.
    void lockKey(const QString& key);
    // Holds several keys at once, in the order given, with one statement.
    void lockKeys(const QStringList& keys);

private:
    // After a failed statement outside a transaction: asks the server, and reopens when it no
    // longer answers (true: send the statement again).
    bool reopenIfLost();
    // Before a statement outside a transaction: reopens a connection whose reopen failed.
    void reopenIfLostBefore();
    void reopen();
    void lockArray(const QString& array);
    // A failure inside the transaction, marked as ending it when the transaction is gone.
    DbError failedInTransaction(const DbError& e);
    void refuseInLostTransaction() const;

    QString m_name;
    ConnectionParams m_params;
    int m_depth = 0;
    bool m_failed = false;
    bool m_lost = false; // closed because the server went away, not by the program
    bool m_closedByProgram = true;
    // The failure that ended the transaction under the program, until it is rolled back.
    std::unique_ptr<DbError> m_lostBy;
    quint64 m_generation = 0;
    ConnectionEvents m_events;
    // The statement of lockKeys, prepared once while the connection is open.
    std::unique_ptr<QSqlQuery> m_lockQuery;
    std::function<QString(Connection&)> m_reopenCheck;
};

// One writing action = one transaction. Commit explicitly at the end; leaving the scope
// without a commit (an early return, an error) rolls everything back. Nested guards on the
// same connection become savepoints. On SQLite the transaction takes the write lock at its
// start, waiting up to the busy timeout while another workstation writes.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Connection& m_conn;
    QString m_savepoint;
    bool m_done = false;
};

// A statement that may fail without spoiling the surrounding transaction (PostgreSQL aborts
// the whole transaction on any error otherwise): a retry after a unique violation.
class Savepoint {
public:
    explicit Savepoint(Connection& connection);
    ~Savepoint();
    void release();

private:
    Connection& m_conn;
    QString m_name;
    bool m_done = false;
};

// Runs a save that stores a row under its key, in a transaction of its own. When another
// workstation stored the same new key meanwhile, the unique index refuses this insert only once
// that workstation's transaction has ended; the save then runs once more, finds the stored row
// and replaces or refuses it as it does for any stored key.
template <typename Save>
auto retryOnDuplicateKey(Save&& save) -> decltype(save())
{
    try {
        return save();
    } catch (const DbError& e) {
        if (!e.isUniqueViolation())
            throw;
    }
    return save();
}

} // namespace plat
