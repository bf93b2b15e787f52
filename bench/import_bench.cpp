// Importing a 10,000-row driver workbook (the reference import: one transaction, each row
// deleting its key and inserting the row), against our reader reading the same workbook alone
// as the lower bound. SQLite always; PostgreSQL too when QCFLEET_PG_PORT
// names a server (as scripts/test.sh sets it).
#include "benchsupport.h"
#include "dbware.h"
#include "referenceimports.h"
#include "xlsbook.h"
#include "xlsreader.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const int kRows = 10000;

QString writeWorkbook(const QString& path)
{
    plat::XlsBook book;
    const QStringList headings = {"司机姓名", "性别", "联系电话", "身份证号", "家庭住址", "备注说明"};
    for (int c = 0; c < headings.size(); ++c)
        book.setText(0, c, headings[c]);
    for (int r = 1; r <= kRows; ++r) {
        book.setText(r, 0, QStringLiteral("司机%1号").arg(r));
        book.setText(r, 1, r % 3 ? QStringLiteral("男") : QStringLiteral("女"));
        book.setNumber(r, 2, 13900000000.0 + r);
        book.setText(r, 3, QStringLiteral("4201061978%1").arg(r, 8, 10, QLatin1Char('0')));
        book.setText(r, 4, QStringLiteral("武汉市武昌区中南路%1号").arg(r % 300));
        if (r % 4 == 0)
            book.setText(r, 5, QStringLiteral("夜班"));
    }
    book.save(path);
    return path;
}

// The database's share alone: the same delete and insert per row through one prepared pair of
// statements, in one transaction, with the values already in memory.
void storeRawRows(plat::Connection& connection, const plat::XlsReader& sheet)
{
    plat::Transaction transaction(connection);
    QSqlQuery del(connection.database());
    del.prepare(QStringLiteral("delete from w_jsyb where sjxm=?"));
    QSqlQuery ins(connection.database());
    ins.prepare(QStringLiteral("insert into w_jsyb(sjxm,xb,lxdh,sfzh,jtaddr,bzsm) values(?,?,?,?,?,?)"));
    for (int r = 1; r < sheet.rowCount(); ++r) {
        del.addBindValue(sheet.text(r, 0));
        del.exec();
        for (int c = 0; c < 6; ++c)
            ins.addBindValue(sheet.text(r, c));
        ins.exec();
    }
    transaction.commit();
}

void measure(const char* label, const plat::ConnectionParams& params, const QString& workbook)
{
    Tdbhouse module;
    dbhouse = &module;
    QString error;
    if (!module.adoacccon.open(params, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::exit(1);
    }
    const double reader = bench::medianMs(5, [&] {
        plat::XlsReader sheet;
        sheet.open(workbook);
    });
    plat::XlsReader sheet;
    sheet.open(workbook);
    const double raw = bench::medianMs(3, [&] { storeRawRows(module.adoacccon, sheet); });
    const md::SheetImport import = md::driverImport();
    const double first = bench::medianMs(1, [&] { import.run(workbook, module.adoacccon); });
    // Every key is stored now: each row replaces its record.
    const double again = bench::medianMs(3, [&] { import.run(workbook, module.adoacccon); });
    std::printf("import %s: %d rows, our reader alone %.1f ms, import into an empty table %.1f ms "
                "(ratio %.1f), import replacing every row %.1f ms (ratio %.1f); the same statements prepared once, "
                "values in memory %.1f ms\n",
                label, kRows, reader, first, first / reader, again, again / reader, raw);
    module.adoacccon.close();
    dbhouse = nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString workbook = writeWorkbook(dir.filePath(QStringLiteral("drivers.xls")));
    return bench::onEachBackend(dir.path(), QStringLiteral("qcfleet_importbench"),
                                [&](const char* label, const plat::ConnectionParams& p) { measure(label, p, workbook); });
}
