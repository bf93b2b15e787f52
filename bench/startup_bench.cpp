// Time from process start to the main window shown (local database open), as the median of
// repeated runs, against an empty Qt main window as the lower bound.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
double medianMs(const QString& program, int runs)
{
    std::vector<double> times;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QCFLEET_EXIT_AFTER_SHOW"), QStringLiteral("1"));
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer t;
        t.start();
        p.start(program, {});
        p.waitForFinished(30000);
        times.push_back(t.nsecsElapsed() / 1e6);
        if (p.exitCode() != 0)
            std::fprintf(stderr, "%s exited with %d\n", qPrintable(program), p.exitCode());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString dir = QCoreApplication::applicationDirPath();
    QProcess::execute(dir + QStringLiteral("/qcfleet-setup"), {QStringLiteral("--if-missing")});
    const int runs = argc > 1 ? std::atoi(argv[1]) : 15;
    const double bare = medianMs(dir + QStringLiteral("/bare_window"), runs);
    const double program = medianMs(dir + QStringLiteral("/qcfleet"), runs);
    std::printf("startup: main window shown in %.1f ms (median of %d); empty Qt window opening the local database %.1f ms; ratio %.2f\n", program,
                runs, bare, program / bare);
    return 0;
}
