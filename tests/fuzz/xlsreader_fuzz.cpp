// Feeds the workbook reader damaged workbooks: real workbooks and their bare workbook streams,
// mutated over and over (bits flipped, bytes and lengths overwritten, pieces cut, repeated and
// dropped) by a deterministic generator, under AddressSanitizer and UndefinedBehaviorSanitizer.
// Every input must end in a sheet or a message; one that crashes is written to the crasher
// folder before the process ends, to be kept as a fixture.
//
//   xlsreader_fuzz [--seconds N] [--iterations N] [--crashers DIR] FILE_OR_FOLDER...
#include "mutate.h"
#include "xlsreader.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The workbook stream inside a compound file, to be mutated on its own as well.
QByteArray streamOf(const QByteArray& file)
{
    GsfInput* input = gsf_input_memory_new(reinterpret_cast<const guint8*>(file.constData()), file.size(), FALSE);
    GsfInfile* compound = input ? gsf_infile_msole_new(input, nullptr) : nullptr;
    QByteArray out;
    if (compound) {
        for (const char* name : {"Workbook", "Book"}) {
            if (GsfInput* s = gsf_infile_child_by_name(compound, name)) {
                out.resize(qsizetype(gsf_input_size(s)));
                gsf_input_read(s, size_t(out.size()), reinterpret_cast<guint8*>(out.data()));
                g_object_unref(s);
                break;
            }
        }
        g_object_unref(compound);
    }
    if (input)
        g_object_unref(input);
    return out;
}

void readOnce(const QByteArray& bytes)
{
    fuzz::crasher.current = bytes;
    plat::XlsReader sheet;
    QString error;
    if (sheet.read(bytes, QStringLiteral("fuzz.xls"), &error)) {
        for (int r = 0; r < sheet.rowCount(); ++r)
            (void)sheet.text(r, 0);
    } else if (error.isEmpty()) {
        fuzz::broken("a refused input gave no message");
    }
}

} // namespace

int main(int argc, char** argv)
{
    const fuzz::Run run = fuzz::parseRun(argc, argv);
    fuzz::keepCrashers(run.crashers, QStringLiteral(".xls"));
    // libgsf warns about every damaged compound file it is given.
    g_log_set_default_handler([](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);

    std::vector<QByteArray> seeds;
    for (const QString& file : fuzz::seedFiles(run.inputs, QStringLiteral("*.xls"))) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        seeds.push_back(f.readAll());
        readOnce(seeds.back()); // every seed and kept crasher as it is
        if (QByteArray stream = streamOf(seeds.back()); !stream.isEmpty())
            seeds.push_back(stream);
    }
    if (seeds.empty()) {
        std::fprintf(stderr, "no seed workbooks\n");
        return 2;
    }

    fuzz::Random random{20241212};
    QElapsedTimer clock;
    clock.start();
    long long done = 0;
    while ((run.iterations < 0 || done < run.iterations) && clock.elapsed() < run.seconds * 1000) {
        QByteArray bytes = seeds[size_t(random.below(qsizetype(seeds.size())))];
        fuzz::mutate(bytes, random);
        readOnce(bytes);
        ++done;
    }
    std::printf("%lld mutated workbooks read from %zu seeds in %.1f s, none crashed\n", done, seeds.size(),
                clock.elapsed() / 1000.0);
    return 0;
}
