// Feeds the prepared-report reader damaged report files: reports written by the program's own
// writer, mutated over and over by a deterministic generator, under AddressSanitizer and
// UndefinedBehaviorSanitizer. Every input must end in a report or a message, and a report read
// must hold only what the reader promises (fonts named by its items exist, numbers are finite).
// An input that crashes is written to the crasher folder before the process ends, to be kept as
// a fixture.
//
//   reportfile_fuzz [--seconds N] [--iterations N] [--crashers DIR] [FILE_OR_FOLDER...]
#include "mutate.h"
#include "reportfile.h"

#include <QElapsedTimer>
#include <QFile>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using fuzz::broken;

// Reports as the preview saves them: a bill of a few pages with texts, frames, lines and boxes.
std::vector<QByteArray> builtSeeds()
{
    std::vector<QByteArray> seeds;
    for (int pages : {1, 3}) {
        plat::PreparedReport r;
        r.fonts << plat::ReportFont{} << plat::ReportFont{QStringLiteral("Noto Sans CJK SC"), 14, true, false};
        for (int p = 0; p < pages; ++p) {
            QVector<plat::ReportOp> ops;
            plat::ReportOp title;
            title.font = 1;
            title.flags = Qt::AlignCenter;
            title.rect = QRectF(15, 12, 180, 10);
            title.text = QStringLiteral("回 车 单");
            ops << title;
            for (int line = 0; line < 4; ++line) {
                plat::ReportOp cell;
                cell.rect = QRectF(15, 30 + 6 * line, 40, 6);
                cell.frame = plat::FrameAll;
                cell.flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
                cell.text = QStringLiteral("武汉市青山区钢铁大街%1号").arg(line);
                ops << cell;
                plat::ReportOp amount = cell;
                amount.rect.translate(40, 0);
                amount.numeric = true;
                amount.text = QStringLiteral("1,234.5%1").arg(line);
                ops << amount;
            }
            plat::ReportOp rule;
            rule.kind = plat::ReportOp::Line;
            rule.rect = QRectF(15, 60, 180, 0);
            ops << rule;
            plat::ReportOp box;
            box.kind = plat::ReportOp::Box;
            box.rect = QRectF(10, 10, 190, 277);
            box.lineWidth = 0.5f;
            ops << box;
            r.pages << ops;
        }
        seeds.push_back(plat::preparedReportBytes(r));
    }
    return seeds;
}

void readOnce(const QByteArray& bytes)
{
    fuzz::crasher.current = bytes;
    QString error;
    const auto r = plat::parsePreparedReport(bytes, &error);
    if (!r) {
        if (error.isEmpty())
            broken("a refused input gave no message");
        return;
    }
    for (const auto& page : r->pages)
        for (const auto& op : page) {
            if (op.kind == plat::ReportOp::Text && op.font >= r->fonts.size())
                broken("an item names a font the report does not have");
            if (!std::isfinite(op.rect.x()) || !std::isfinite(op.rect.height()) || !std::isfinite(op.lineWidth))
                broken("a number read is not finite");
        }
    // What was read, written again, reads again to the same.
    const QByteArray again = plat::preparedReportBytes(*r);
    const auto reread = plat::parsePreparedReport(again, &error);
    if (!reread || plat::preparedReportBytes(*reread) != again)
        broken("a report read does not read again after it was written");
}

} // namespace

int main(int argc, char** argv)
{
    const fuzz::Run run = fuzz::parseRun(argc, argv);
    fuzz::keepCrashers(run.crashers, QStringLiteral(".rpf"));

    std::vector<QByteArray> seeds = builtSeeds();
    for (const QString& file : fuzz::seedFiles(run.inputs, QStringLiteral("*.rpf"))) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            seeds.push_back(f.readAll());
    }
    for (const QByteArray& seed : seeds)
        readOnce(seed); // every seed and kept crasher as it is

    fuzz::Random random{20261213};
    QElapsedTimer clock;
    clock.start();
    long long done = 0;
    while ((run.iterations < 0 || done < run.iterations) && clock.elapsed() < run.seconds * 1000) {
        QByteArray bytes = seeds[size_t(random.below(qsizetype(seeds.size())))];
        fuzz::mutate(bytes, random);
        readOnce(bytes);
        ++done;
    }
    std::printf("%lld mutated report files read from %zu seeds in %.1f s, none crashed\n", done, seeds.size(),
                clock.elapsed() / 1000.0);
    return 0;
}
