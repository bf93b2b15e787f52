#pragma once
#include "dbware.h"
#include "global.h"
#include "messages.h"

#include <QTemporaryDir>

#include <memory>

// A fresh installation for one test: a program folder with its settings file and both
// databases made by the set-up program (SQLite, or a PostgreSQL database on the test server
// when the test runs against PostgreSQL), the data module, and a scripted answerer for the
// message boxes.
class TestSystem {
public:
    // openLocal / openServer: connect the data module as the main window and the login would.
    explicit TestSystem(bool openLocal = true, bool openServer = true);
    ~TestSystem();

    static bool postgres();
    // Drops the databases made once per test program; called when the program ends.
    static void releaseTemplates();
    QString programDir() const { return m_dir.path(); }
    QString programFile() const;

    void openServer();
    // Runs one statement on the server (or local) database and returns the first column of the
    // first row as text ("" for no row).
    QString scalar(const QString& sql);
    QString localScalar(const QString& sql);
    void exec(const QString& sql);

    std::unique_ptr<TGlobal> settings;
    std::unique_ptr<Tdbhouse> module;
    plat::ScriptedAnswerer answers;

private:
    QTemporaryDir m_dir;
    QString m_pgDatabase;
};

// Connection parameters of the PostgreSQL test server (from the environment that the test
// script sets), for tests that talk to it directly.
struct PgTestServer {
    QString host;
    int port = 0;
    QString user;
    static PgTestServer fromEnvironment();
    bool available() const { return port > 0; }
};

// Readable test failures for Qt texts.
#include <QStringList>
#include <ostream>
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* os)
{
    *os << '[' << texts.join(QStringLiteral("|")).toStdString() << ']';
}
QT_END_NAMESPACE
