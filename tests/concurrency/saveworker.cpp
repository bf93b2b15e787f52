// One workstation saving over and over, as the contention tests and the contention benchmark
// start it two or more times at once on the same database:
//   saveworker <kind> <count> <start-at-ms> sqlite <file>
//   saveworker <kind> <count> <start-at-ms> postgres <host> <port> <database> <user>
// kind: "number" (a receipt under a fresh document number), "topup" (a top-up of card A1) or
// "card" (new cards C0, C1, … saved through the card dialog's save).
// Every save runs as the program runs it; the worker starts at the given wall-clock time so that
// the workstations really overlap. It prints one line per save, "ok <ms>" or "fail <text>".
#include "cardbalance.h"
#include "dberror.h"
#include "dbware.h"
#include "docnumber.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>

namespace {

void saveReceipt(int)
{
    plat::Transaction transaction(dbhouse->adoacccon);
    StoreWithNewNumber(dbhouse->adoacccon, NextCWNumber, [](const QString& number) {
        plat::Dataset& qins = *dbhouse->qins;
        qins.close();
        qins.setSql(QStringLiteral("insert into dd_hkb(zddh,khmc,hkje) values(:zddh,:khmc,:hkje)"));
        qins.setText(QStringLiteral("zddh"), number);
        qins.setText(QStringLiteral("khmc"), QStringLiteral("甲公司"));
        qins.setNumber(QStringLiteral("hkje"), 10);
        qins.execSql();
    });
    transaction.commit();
}

void saveTopUp(int)
{
    md::SaveTopUp({QDate(2024, 5, 20), QStringLiteral("A1"), QStringLiteral("中石化"), 1, QStringLiteral("东站"), {}});
}

// Every worker saves the same new card numbers in the same order, so each save races the
// other workstations' saves of that number.
void saveCard(int i)
{
    md::SaveFuelCard({QStringLiteral("C%1").arg(i), QStringLiteral("中石化"), 0, QStringLiteral("备注"), {}});
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 6) {
        std::fprintf(stderr, "usage: saveworker number|topup|card <count> <start-at-ms> sqlite <file> | postgres <host> <port> <db> <user>\n");
        return 2;
    }
    const QString kind = args.at(1);
    const int count = args.at(2).toInt();
    const qint64 startAt = args.at(3).toLongLong();
    plat::ConnectionParams params;
    if (args.at(4) == QLatin1String("sqlite")) {
        params.file = args.at(5);
    } else if (args.size() >= 9) {
        params.backend = plat::Backend::Postgres;
        params.host = args.at(5);
        params.port = args.at(6).toInt();
        params.database = args.at(7);
        params.user = args.at(8);
    } else {
        return 2;
    }

    Tdbhouse module;
    dbhouse = &module;
    OperatorId = QStringLiteral("01"); // every worker draws from the same numbering base
    QString error;
    if (!module.adoacccon.open(params, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const auto save = kind == QLatin1String("topup") ? saveTopUp : kind == QLatin1String("card") ? saveCard : saveReceipt;
    const qint64 wait = startAt - QDateTime::currentMSecsSinceEpoch();
    if (wait > 0)
        QThread::msleep(quint64(wait));
    for (int i = 0; i < count; ++i) {
        QElapsedTimer timer;
        timer.start();
        try {
            save(i);
            std::printf("ok %.3f\n", double(timer.nsecsElapsed()) / 1e6);
        } catch (const plat::DbError& e) {
            std::printf("fail %s\n", qPrintable(e.text().simplified()));
        } catch (const plat::UserError& e) {
            std::printf("fail %s\n", qPrintable(e.text().simplified()));
        }
    }
    return 0;
}
