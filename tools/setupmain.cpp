// qcfleet-setup: creates the server and local databases of a fresh system.
//
//   qcfleet-setup [--overwrite] [--settings FILE] [--server HOST] [--local-only | --server-only]
//
// The server database is the one the program's settings file names (the embedded SQLite file
// beside the program by default, or a PostgreSQL database).
#include "dbsetup.h"
#include "dbware.h"
#include "global.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Creates the databases of a fresh system."));
    parser.addHelpOption();
    QCommandLineOption overwrite(QStringLiteral("overwrite"), QStringLiteral("Replace existing databases."));
    QCommandLineOption settings(QStringLiteral("settings"), QStringLiteral("Settings file of the program."),
                                QStringLiteral("file"), QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("qcfleet.ini")));
    QCommandLineOption server(QStringLiteral("server"), QStringLiteral("Server computer (PostgreSQL)."), QStringLiteral("host"));
    QCommandLineOption localOnly(QStringLiteral("local-only"), QStringLiteral("Only the local database."));
    QCommandLineOption serverOnly(QStringLiteral("server-only"), QStringLiteral("Only the server database."));
    QCommandLineOption ifMissing(QStringLiteral("if-missing"), QStringLiteral("Create only what does not exist yet; no error otherwise."));
    parser.addOptions({overwrite, settings, server, localOnly, serverOnly, ifMissing});
    parser.process(app);

    TGlobal settingsFile(parser.value(settings));
    GlobalSettings = &settingsFile;
    const QString host = parser.isSet(server) ? parser.value(server) : settingsFile.server_name;
    Tdbhouse module;
    const plat::ConnectionParams serverParams = module.serverParams(host);
    GlobalSettings = nullptr;

    int failures = 0;
    auto report = [&](bool ok, const QString& what, const QString& error) {
        if (ok) {
            std::printf("created %s\n", qPrintable(what));
        } else {
            std::fprintf(stderr, "%s: %s\n", qPrintable(what), qPrintable(error));
            ++failures;
        }
    };
    const bool missingOnly = parser.isSet(ifMissing);
    if (!parser.isSet(serverOnly)) {
        const QString file = Tdbhouse::localDatabasePath();
        if (!(missingOnly && QFileInfo::exists(file))) {
            QString error;
            report(dbsetup::createLocalDatabase(file, parser.isSet(overwrite), &error), file, error);
        }
    }
    if (!parser.isSet(localOnly)) {
        const QString what = serverParams.backend == plat::Backend::Sqlite
                                 ? serverParams.file
                                 : QStringLiteral("postgresql://%1:%2/%3").arg(serverParams.host).arg(serverParams.port).arg(serverParams.database);
        if (!(missingOnly && serverParams.backend == plat::Backend::Sqlite && QFileInfo::exists(serverParams.file))) {
            QString error;
            const bool ok = dbsetup::createServerDatabase(serverParams, parser.isSet(overwrite), &error);
            if (!ok && missingOnly && serverParams.backend == plat::Backend::Postgres && error.contains(QStringLiteral("已存在")))
                std::printf("kept %s\n", qPrintable(what));
            else
                report(ok, what, error);
        }
    }
    // The settings file is the program's: leave it exactly as it was.
    settingsFile.LoadSettings();
    return failures == 0 ? 0 : 1;
}
