// The lower bound of the start-up figure: an empty maximised main window with one menu caption
// (so the fonts are loaded, as any window with text needs them) that opens the local database
// with the same driver and runs one raw query, shown, then gone.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

#include <cstdio>
#include <ctime>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.menuBar()->addMenu(QStringLiteral("基础数据管理"));
    w.showMaximized();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(QCoreApplication::applicationDirPath() + QStringLiteral("/dat/tqvdemo.db"));
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("select count(*) from sqlite_master"));
        q.next();
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const qint64 started = qgetenv("QCFLEET_EXIT_AFTER_SHOW").toLongLong();
    std::printf("shown %.3f\n", (qint64(now.tv_sec) * 1000000000 + now.tv_nsec - started) / 1e6);
    std::fflush(stdout);
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
