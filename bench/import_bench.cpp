// Importing a 10,000-row driver workbook (one transaction: every key's stored rows deleted, the
// rows inserted, in one batch) against its lower bound: our reader reading the workbook plus
// the fewest statements the database needs for the rows already in memory. On PostgreSQL that
// is one delete by a key array and one insert from arrays through the Qt driver; on SQLite the
// C API with a prepared delete and insert stepped once per row. Also: 20,000 customers, each
// with a drawn number. SQLite always; PostgreSQL too when QCFLEET_PG_PORT names a server (as
// scripts/test.sh sets it).
#include "benchsupport.h"
#include "dbware.h"
#include "profileimports.h"
#include "referenceimports.h"
#include "xlsbook.h"
#include "xlsreader.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

namespace {

const int kRows = 10000;
const int kCustomers = 20000;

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

// PostgreSQL's floor: the key array and the column arrays, one delete and one insert.
void storePostgresFloor(plat::Connection& connection, const plat::XlsReader& sheet)
{
    QStringList columns[6];
    for (int r = 1; r < sheet.rowCount(); ++r)
        for (int c = 0; c < 6; ++c) {
            QString value = sheet.text(r, c);
            value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
            value.replace(QLatin1Char('"'), QLatin1String("\\\""));
            columns[c] << QLatin1Char('"') + value + QLatin1Char('"');
        }
    QStringList arrays;
    for (const QStringList& column : columns)
        arrays << QLatin1Char('{') + column.join(QLatin1Char(',')) + QLatin1Char('}');
    plat::Transaction transaction(connection);
    QSqlQuery del(connection.database());
    del.prepare(QStringLiteral("delete from w_jsyb where sjxm in (select unnest(cast(? as text[])))"));
    del.addBindValue(arrays[0]);
    del.exec();
    QSqlQuery ins(connection.database());
    ins.prepare(QStringLiteral("insert into w_jsyb(sjxm,xb,lxdh,sfzh,jtaddr,bzsm) select * from unnest(cast(? as text[]),"
                               "cast(? as text[]),cast(? as text[]),cast(? as text[]),cast(? as text[]),cast(? as text[]))"));
    for (const QString& array : arrays)
        ins.addBindValue(array);
    ins.exec();
    transaction.commit();
}

// SQLite's floor: the C API, a prepared delete and insert stepped once per row.
void storeSqliteFloor(plat::Connection& connection, const plat::XlsReader& sheet)
{
    QList<QByteArray> values;
    for (int r = 1; r < sheet.rowCount(); ++r)
        for (int c = 0; c < 6; ++c)
            values << sheet.text(r, c).toUtf8();
    const QVariant h = connection.database().driver()->handle();
    sqlite3* db = *static_cast<sqlite3* const*>(h.constData());
    plat::Transaction transaction(connection);
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "delete from w_jsyb where sjxm=?", -1, &del, nullptr);
    sqlite3_prepare_v2(db, "insert into w_jsyb(sjxm,xb,lxdh,sfzh,jtaddr,bzsm) values(?,?,?,?,?,?)", -1, &ins, nullptr);
    for (qsizetype i = 0; i < values.size(); i += 6) {
        sqlite3_bind_text(del, 1, values[i].constData(), int(values[i].size()), SQLITE_STATIC);
        sqlite3_step(del);
        sqlite3_reset(del);
        for (int c = 0; c < 6; ++c)
            sqlite3_bind_text(ins, c + 1, values[i + c].constData(), int(values[i + c].size()), SQLITE_STATIC);
        if (sqlite3_step(ins) != SQLITE_DONE)
            std::fprintf(stderr, "insert failed: %s\n", sqlite3_errmsg(db));
        sqlite3_reset(ins);
    }
    sqlite3_finalize(del);
    sqlite3_finalize(ins);
    transaction.commit();
}

QString writeCustomers(const QString& path)
{
    plat::XlsBook book;
    const QStringList headings = {"客户姓名", "性别", "出生日期", "手机号码", "地址", "负责员工"};
    for (int c = 0; c < headings.size(); ++c)
        book.setText(0, c, headings[c]);
    for (int r = 1; r <= kCustomers; ++r) {
        book.setText(r, 0, QStringLiteral("客户%1").arg(r));
        book.setText(r, 1, r % 2 ? QStringLiteral("男") : QStringLiteral("女"));
        book.setText(r, 2, QStringLiteral("1980%1%2").arg(1 + r % 12, 2, 10, QLatin1Char('0')).arg(1 + r % 28, 2, 10, QLatin1Char('0')));
        book.setNumber(r, 3, 13900000000.0 + r);
        book.setText(r, 4, QStringLiteral("汉阳区%1号").arg(r % 500));
        book.setText(r, 5, QStringLiteral("刘芳"));
    }
    book.save(path);
    return path;
}

void measure(const char* label, const plat::ConnectionParams& params, const QString& workbook, const QString& customerBook)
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
    const bool postgres = params.backend == plat::Backend::Postgres;
    const double store = bench::medianMs(3, [&] {
        if (postgres)
            storePostgresFloor(module.adoacccon, sheet);
        else
            storeSqliteFloor(module.adoacccon, sheet);
    });
    const double floor = reader + store;
    const md::SheetImport import = md::driverImport();
    // Into a table emptied before each run (a single run would be one commit's luck).
    const double first = bench::medianMs(
        5, [&] { module.adoacccon.run(QStringLiteral("delete from w_jsyb")); }, [&] { import.run(workbook, module.adoacccon); });
    // Every key is stored now: each row replaces its record.
    const double again = bench::medianMs(3, [&] { import.run(workbook, module.adoacccon); });
    std::printf("import %s: %d rows, our reader %.1f ms; floor (our reader + %s %.1f ms) %.1f ms; "
                "import into an empty table %.1f ms (ratio %.2f), import replacing every row %.1f ms (ratio %.2f)\n",
                label, kRows, reader, postgres ? "one delete by key array and one insert from arrays" : "C API row by row",
                store, floor, first, first / floor, again, again / floor);
    const md::SheetImport customers = md::customerImport();
    const double customerFirst = bench::medianMs(1, [&] { customers.run(customerBook, module.adoacccon); });
    const double customerAgain = bench::medianMs(1, [&] { customers.run(customerBook, module.adoacccon); });
    std::printf("import %s: %d customers with drawn numbers, into an empty table %.1f ms, replacing every row %.1f ms\n",
                label, kCustomers, customerFirst, customerAgain);
    module.adoacccon.close();
    dbhouse = nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString workbook = writeWorkbook(dir.filePath(QStringLiteral("drivers.xls")));
    const QString customerBook = writeCustomers(dir.filePath(QStringLiteral("customers.xls")));
    return bench::onEachBackend(dir.path(), QStringLiteral("qcfleet_importbench"),
                                [&](const char* label, const plat::ConnectionParams& p) { measure(label, p, workbook, customerBook); });
}
