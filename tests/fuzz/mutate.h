#pragma once
// The mutations the fuzz targets share: a deterministic generator, and damage done to a file's
// bytes as a damaged or hostile file would carry it (bits flipped, bytes, lengths and counts
// overwritten, pieces cut, repeated and dropped).
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <sanitizer/common_interface_defs.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace fuzz {

// What a run is asked: --seconds N and --iterations N bound it, --crashers DIR is where an
// input that broke the reader is kept (the current folder by default), the rest are seed files
// and folders.
struct Run {
    double seconds = 10;
    long long iterations = -1;
    QString crashers = QDir::currentPath();
    QStringList inputs;
};

inline Run parseRun(int argc, char** argv)
{
    Run run;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        if (a == "--seconds" && i + 1 < argc)
            run.seconds = QByteArray(argv[++i]).toDouble();
        else if (a == "--iterations" && i + 1 < argc)
            run.iterations = QByteArray(argv[++i]).toLongLong();
        else if (a == "--crashers" && i + 1 < argc)
            run.crashers = QString::fromLocal8Bit(argv[++i]);
        else
            run.inputs << QString::fromLocal8Bit(a);
    }
    return run;
}

// The seed files named on the command line: each file as given, and in each folder its files
// matching pattern, by name.
inline QStringList seedFiles(const QStringList& inputs, const QString& pattern)
{
    QStringList files;
    for (const QString& input : inputs) {
        if (QFileInfo(input).isDir()) {
            for (const QFileInfo& f : QDir(input).entryInfoList({pattern}, QDir::Files, QDir::Name))
                files << f.filePath();
        } else {
            files << input;
        }
    }
    return files;
}

// The input being read, kept as crash-<hash><suffix> in folder when the reader breaks on it.
struct Crasher {
    QByteArray current;
    QString folder;
    QString suffix;
};
inline Crasher crasher;

inline void keepCrasher()
{
    const QByteArray hash = QByteArray::number(qHash(crasher.current), 16);
    const QString path = QDir(crasher.folder).filePath(QStringLiteral("crash-%1%2").arg(QString::fromLatin1(hash), crasher.suffix));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(crasher.current);
    std::fprintf(stderr, "the input that failed is kept as %s\n", qPrintable(path));
}

// Keeps the crasher also when a sanitizer ends the process.
inline void keepCrashers(const QString& folder, const QString& suffix)
{
    crasher.folder = folder;
    crasher.suffix = suffix;
    __sanitizer_set_death_callback(keepCrasher);
}

// The reader did what it must not: says what, where, keeps the input and ends the process.
[[noreturn]] inline void broken(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    __sanitizer_print_stack_trace();
    keepCrasher();
    std::abort();
}

struct Random {
    quint64 state;
    quint64 next()
    {
        quint64 z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    qsizetype below(qsizetype n) { return n > 0 ? qsizetype(next() % quint64(n)) : 0; }
};

inline void mutate(QByteArray& bytes, Random& random)
{
    static const quint16 interesting[] = {0, 1, 2, 3, 0x7F, 0x80, 0xFF, 0x100, 0x2020, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF};
    const int count = 1 + int(random.below(8));
    for (int i = 0; i < count; ++i) {
        if (bytes.isEmpty()) {
            bytes.append(char(random.next()));
            continue;
        }
        const qsizetype at = random.below(bytes.size());
        switch (random.below(8)) {
        case 0: bytes[at] = char(bytes[at] ^ char(1 << random.below(8))); break;
        case 1: bytes[at] = char(random.next()); break;
        case 2: { // a length or count field
            const quint16 v = interesting[random.below(std::size(interesting))];
            bytes[at] = char(v & 0xFF);
            if (at + 1 < bytes.size())
                bytes[at + 1] = char(v >> 8);
            break;
        }
        case 3: bytes.truncate(at); break;
        case 4: bytes.remove(at, 1 + random.below(std::min<qsizetype>(64, bytes.size() - at))); break;
        case 5: bytes.insert(at, bytes.mid(random.below(bytes.size()), 1 + random.below(64))); break;
        case 6: bytes[at] = char(0xFF); break;
        default: { // a 32-bit offset or count
            const quint32 v = quint32(random.next());
            for (int b = 0; b < 4 && at + b < bytes.size(); ++b)
                bytes[at + b] = char(v >> (8 * b));
            break;
        }
        }
    }
}

} // namespace fuzz
