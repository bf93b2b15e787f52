#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

// Starts several save workers (saveworker) at once on one database and gathers what they did.
namespace contention {

struct SaveRun {
    int tried = 0;
    int failed = 0;
    QVector<double> okMs;   // how long each successful save took, waiting included
    QStringList failures;   // the first texts of failed saves
    QString trouble;        // a worker that did not run as it should
};

// The database arguments of the worker: "sqlite <file>" or "postgres <host> <port> <db> <user>".
SaveRun runWorkers(const QString& workerPath, const QString& kind, int processes, int count,
                   const QStringList& databaseArgs);

double median(QVector<double> values);

} // namespace contention
