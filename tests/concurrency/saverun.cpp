/*
 * Launches the workers against one database with a shared start 1.5 s ahead, then waits for each
 * in launch order and folds its output into one SaveRun: each line is a try, "ok" lines add a time
 * in ms, others are failures. A worker that runs past ten minutes, crashes or exits non-zero adds
 * only its error text to trouble.
 */
#include "saverun.h"

#include <QDateTime>
#include <QProcess>

#include <algorithm>
#include <memory>
#include <vector>

namespace contention {

SaveRun runWorkers(const QString& workerPath, const QString& kind, int processes, int count,
                   const QStringList& databaseArgs)
{
    // Every worker starts its first save at the same moment, after all have connected.
    const qint64 startAt = QDateTime::currentMSecsSinceEpoch() + 1500;
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < processes; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(workerPath, QStringList{kind, QString::number(count), QString::number(startAt)} + databaseArgs);
        workers.push_back(std::move(p));
    }
    SaveRun run;
    for (auto& p : workers) {
        if (!p->waitForFinished(600000) || p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0) {
            run.trouble += QString::fromLocal8Bit(p->readAllStandardError()) + p->errorString();
            continue;
        }
        const QStringList lines = QString::fromUtf8(p->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            ++run.tried;
            if (line.startsWith(QLatin1String("ok "))) {
                run.okMs << line.mid(3).toDouble();
            } else {
                ++run.failed;
                // Only the first five failure texts are kept, and mid(5) drops the "fail " prefix.
                if (run.failures.size() < 5)
                    run.failures << line.mid(5);
            }
        }
    }
    return run;
}

double median(QVector<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    // For an even count this takes the upper middle: {4,1,3,2} sorts to {1,2,3,4}, and index 2
    // gives 3.
    return values.at(values.size() / 2);
}

} // namespace contention
