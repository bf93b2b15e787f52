// Time from starting the process to the main window painted on the screen (local database open,
// background picture decoded and drawn), as the median of repeated runs, against an empty Qt main
// window with a menu caption that opens the same database, painted once, as the lower bound. The
// two start in turns. Each program reports the moment of its paint itself, so neither its shutdown
// (the settings written back) nor the benchmark's own waiting is counted.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {
// One start of the program: the milliseconds until its window was shown, or a negative value.
double startMs(const QString& program)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    env.insert(QStringLiteral("QCFLEET_EXIT_AFTER_SHOW"), QString::number(qint64(now.tv_sec) * 1000000000 + now.tv_nsec));
    p.setProcessEnvironment(env);
    p.start(program, {});
    p.waitForFinished(30000);
    const QByteArray out = p.readAllStandardOutput();
    const int at = int(out.indexOf("shown "));
    if (p.exitCode() != 0 || at < 0) {
        std::fprintf(stderr, "%s exited with %d\n", qPrintable(program), p.exitCode());
        return -1;
    }
    return out.mid(at + 6).trimmed().toDouble();
}

double median(std::vector<double> times)
{
    if (times.empty())
        return 0;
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
    // The two programs start in turn, so that other work on the computer weighs on both alike.
    std::vector<double> bareTimes, programTimes;
    for (int i = 0; i < runs; ++i) {
        const double b = startMs(dir + QStringLiteral("/bare_window"));
        const double q = startMs(dir + QStringLiteral("/qcfleet"));
        if (b >= 0)
            bareTimes.push_back(b);
        if (q >= 0)
            programTimes.push_back(q);
    }
    const double bare = median(bareTimes);
    const double program = median(programTimes);
    std::printf("startup: main window painted in %.1f ms (median of %d); empty Qt window with a menu caption opening the local database, painted, %.1f ms; ratio %.2f\n", program,
                runs, bare, program / bare);
    return 0;
}
