// The lower bound of the start-up figure: an empty maximised main window with one menu caption
// (so the fonts are loaded, as any window with text needs them) that opens the local database
// with the same driver and runs one raw query, shown and painted once, then gone.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <cstdio>
#include <ctime>

namespace {

// Prints the time since the benchmark started this process once the window's first paint has
// reached the screen, and ends the program.
class FirstPaint : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QMetaObject::invokeMethod(this, [] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                const qint64 started = qgetenv("QCFLEET_EXIT_AFTER_SHOW").toLongLong();
                std::printf("shown %.3f\n", (qint64(now.tv_sec) * 1000000000 + now.tv_nsec - started) / 1e6);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    FirstPaint firstPaint;
    w.installEventFilter(&firstPaint);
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
    return app.exec();
}
