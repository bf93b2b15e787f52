// The lower bound of the start-up figure: an empty maximised main window that opens the local
// database with the same driver and runs one raw query, shown, then gone.
#include <QApplication>
#include <QMainWindow>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.showMaximized();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(QCoreApplication::applicationDirPath() + QStringLiteral("/dat/tqvdemo.db"));
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("select count(*) from sqlite_master"));
        q.next();
    }
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
