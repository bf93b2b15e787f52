// Exporting a list of 65,000 rows × 12 columns: the Excel 2.1 sheet of ExportToXls and the
// Excel 97-2003 workbooks of ExportGridToFile and ExportGridToExcel, each against writing the
// same bytes in one write to a new file (the floor any export has to pay), the two in turns.
#include "benchsupport.h"
#include "dataset.h"
#include "gridexport.h"
#include "listgrid.h"
#include "messages.h"
#include "shell.h"
#include "xlsexport.h"

#include <QApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

#include <fcntl.h>
#include <unistd.h>

namespace {

const int kRows = 65000;

void fill(plat::Connection& c)
{
    plat::Transaction tx(c);
    QSqlQuery q(c.database());
    q.prepare("insert into w_ysmxb(djh,cphm,zhdd,xhdd,drqc,gls,hwmc,zl,yfje,djrq,nf,khmc) values(?,?,?,?,?,?,?,?,?,?,?,?)");
    const QStringList places = {"武汉", "北京", "上海", "广州", "长沙", "郑州"};
    const QStringList goods = {"钢材", "水泥", "化肥", "粮食", "家电"};
    for (int i = 0; i < kRows; ++i) {
        const QVariantList v = {
            QStringLiteral("YS240305%1%2").arg(i % 90 + 10).arg(i, 6, 10, QLatin1Char('0')),
            QStringLiteral("鄂A%1").arg(10000 + i % 500), places[i % places.size()], places[(i + 2) % places.size()],
            QStringLiteral("2024-03-05"), double(100 + i % 900) + 0.5, goods[i % goods.size()], 30.25 + i % 7,
            3660.0 + i, QStringLiteral("2024-%1-%2 00:00:00").arg(i % 12 + 1, 2, 10, QLatin1Char('0')).arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
            2024, QStringLiteral("客户%1").arg(i % 1000)};
        for (const QVariant& x : v)
            q.addBindValue(x);
        q.exec();
    }
    tx.commit();
}

// Before every timed run, of the exports and of the plain writes alike: the disk's write-back of
// the earlier runs is finished, so that no run pays for another's pages.
void settle()
{
    ::sync();
}

// The same bytes written to a new file in one write (more only when the system takes them in
// parts).
void plainWrite(const QByteArray& bytes, const QString& to)
{
    const int fd = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        std::perror("plain write");
        return;
    }
    for (qsizetype at = 0; at < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
        if (written <= 0) {
            std::perror("plain write");
            break;
        }
        at += written;
    }
    ::close(fd);
}

// The export and one write of the file it wrote, in turns, so that other work on the computer
// weighs on both alike; the medians of each.
void measure(const char* label, const QString& file, const QString& scratch, const std::function<void()>& exportOnce)
{
    exportOnce(); // the file the plain write copies
    QFile in(file);
    in.open(QIODevice::ReadOnly);
    const QByteArray bytes = in.readAll();
    bench::printFigure(QStringLiteral("%1, %2 rows x 12 columns, %3 MB").arg(QLatin1String(label)).arg(kRows).arg(bytes.size() / 1e6, 0, 'f', 2),
                       QStringLiteral("one write of its bytes"),
                       bench::alternate(15, settle, exportOnce, settle, [&] { plainWrite(bytes, scratch); }));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const std::optional<plat::ConnectionParams> p = bench::newSqliteDatabase(dir.path());
    if (!p)
        return 1;
    plat::Connection c(QStringLiteral("bench-sqlite"));
    c.open(*p);
    fill(c);

    plat::Dataset ds(QStringLiteral("bench"), &c);
    ds.open(QStringLiteral("select djh,cphm,zhdd,xhdd,drqc,gls,hwmc,zl,yfje,djrq,nf,khmc from w_ysmxb order by iid"));
    plat::ListGrid grid;
    grid.resize(1200, 800);
    grid.setDataset(&ds);
    grid.show();

    plat::ScriptedAnswerer answers;
    plat::setDesktopOpener([](const QUrl&) { return true; });
    const QString scratch = dir.filePath(QStringLiteral("plain.bin"));
    std::printf("%d rows x %d columns\n", ds.recordCount(), ds.fieldCount());

    const QString biff2 = dir.filePath(QStringLiteral("list2.xls"));
    measure("ExportToXls (Excel 2.1)", biff2, scratch, [&] {
        answers.clear();
        answers.files << plat::FileAnswer{biff2, 0};
        ExportToXls(&ds, &grid);
    });
    const QString biff8 = dir.filePath(QStringLiteral("list8.xls"));
    measure("ExportGridToFile (Excel 97-2003)", biff8, scratch, [&] {
        answers.clear();
        answers.files << plat::FileAnswer{biff8, 0};
        ExportGridToFile(&grid, &grid);
    });
    const QString texts8 = dir.filePath(QStringLiteral("texts8.xls"));
    measure("ExportGridToExcel (Excel 97-2003)", texts8, scratch, [&] {
        answers.clear();
        answers.files << plat::FileAnswer{texts8, 0};
        ExportGridToExcel(&grid);
    });
    plat::setDesktopOpener({});
    return 0;
}
