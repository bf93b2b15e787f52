// Importing a driver workbook of 1,000, 10,000 and 60,000 rows (one transaction: every key's
// stored rows deleted, the rows inserted), alternated with the fastest honest floor for the same
// work: our reader reading the workbook, then the rows stored through the database's own C API.
// On SQLite that is the faster, measured before each size's runs, of a prepared delete by key and
// insert stepped once per row and the program's own statements of 200 rows each; on PostgreSQL
// one delete by a key array and a COPY of the rows through libpq. Each into an emptied table and
// over a table holding every key, the floor alike. Also: 20,000 customers, each with a drawn
// number. And the import of 10,000 and 60,000 rows through its window with the bar drawn, against
// the import alone. SQLite always; PostgreSQL too when QCFLEET_PG_PORT names a server (as
// scripts/test.sh sets it).
#include "benchsupport.h"
#include "dbware.h"
#include "drjsy.h"
#include "messages.h"
#include "profileimports.h"
#include "referenceimports.h"
#include "xlsbook.h"
#include "xlsreader.h"

#include <QApplication>
#include <QFile>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

const int kCustomers = 20000;
const char* const kColumns = "sjxm,xb,lxdh,sfzh,jtaddr,bzsm";

QString writeWorkbook(const QString& path, int rows)
{
    plat::XlsBook book;
    const QStringList headings = {"司机姓名", "性别", "联系电话", "身份证号", "家庭住址", "备注说明"};
    for (int c = 0; c < headings.size(); ++c)
        book.setText(0, c, headings[c]);
    for (int r = 1; r <= rows; ++r) {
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

// The sheet's data rows as UTF-8 texts, six per row.
QList<QByteArray> sheetTexts(const plat::XlsReader& sheet)
{
    QList<QByteArray> values;
    for (int r = 1; r < sheet.rowCount(); ++r)
        for (int c = 0; c < 6; ++c)
            values << plat::trimBlanks(sheet.text(r, c)).toUtf8();
    return values;
}

PGconn* postgresHandle(plat::Connection& connection)
{
    return *static_cast<PGconn* const*>(connection.database().driver()->handle().constData());
}

void check(PGresult* result, ExecStatusType wanted, PGconn* conn)
{
    if (PQresultStatus(result) != wanted)
        std::fprintf(stderr, "floor: %s\n", PQerrorMessage(conn));
    PQclear(result);
}

// A text as COPY's text format writes it.
void appendCopyText(QByteArray& out, const QByteArray& text)
{
    for (char ch : text) {
        switch (ch) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += ch;
        }
    }
}

// PostgreSQL's floor: one delete by the key array, then COPY of the rows.
void storePostgresFloor(plat::Connection& connection, const plat::XlsReader& sheet)
{
    const QList<QByteArray> values = sheetTexts(sheet);
    QByteArray keys = "{", rows;
    rows.reserve(values.size() * 16);
    for (qsizetype i = 0; i < values.size(); i += 6) {
        if (i)
            keys += ',';
        keys += '"';
        for (char ch : values[i]) {
            if (ch == '"' || ch == '\\')
                keys += '\\';
            keys += ch;
        }
        keys += '"';
        for (int c = 0; c < 6; ++c) {
            appendCopyText(rows, values[i + c]);
            rows += c < 5 ? '\t' : '\n';
        }
    }
    keys += '}';
    PGconn* conn = postgresHandle(connection);
    plat::Transaction transaction(connection);
    const char* keyArray = keys.constData();
    check(PQexecParams(conn, "delete from w_jsyb where sjxm in (select unnest(cast($1 as text[])))", 1, nullptr, &keyArray,
                       nullptr, nullptr, 0),
          PGRES_COMMAND_OK, conn);
    check(PQexec(conn, QByteArray("copy w_jsyb(") + kColumns + ") from stdin"), PGRES_COPY_IN, conn);
    PQputCopyData(conn, rows.constData(), int(rows.size()));
    PQputCopyEnd(conn, nullptr);
    while (PGresult* result = PQgetResult(conn))
        check(result, PGRES_COMMAND_OK, conn);
    transaction.commit();
}

void stepOnce(sqlite3* db, sqlite3_stmt* stmt)
{
    if (sqlite3_step(stmt) != SQLITE_DONE)
        std::fprintf(stderr, "floor: %s\n", sqlite3_errmsg(db));
    sqlite3_reset(stmt);
}

// SQLite's first way: a prepared delete and insert, each stepped once per row.
void storeSqliteRowByRow(plat::Connection& connection, const QList<QByteArray>& values)
{
    sqlite3* db = plat::sqliteHandle(connection.database());
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "delete from w_jsyb where sjxm=?", -1, &del, nullptr);
    sqlite3_prepare_v2(db, QByteArray("insert into w_jsyb(") + kColumns + ") values(?,?,?,?,?,?)", -1, &ins, nullptr);
    for (qsizetype i = 0; i < values.size(); i += 6) {
        sqlite3_bind_text(del, 1, values[i].constData(), int(values[i].size()), SQLITE_STATIC);
        stepOnce(db, del);
        for (int c = 0; c < 6; ++c)
            sqlite3_bind_text(ins, c + 1, values[i + c].constData(), int(values[i + c].size()), SQLITE_STATIC);
        stepOnce(db, ins);
    }
    sqlite3_finalize(del);
    sqlite3_finalize(ins);
}

// "(?,?..),(?,?..)": count rows of width placeholders.
QByteArray placeholderRows(int count, int width)
{
    QByteArray row = "(?";
    row += QByteArray(",?").repeated(width - 1) + ')';
    QByteArray rows = row;
    for (int r = 1; r < count; ++r)
        rows += ',' + row;
    return rows;
}

// Steps head + placeholderRows over the rows' first width values, as many rows per statement as
// the program writes (200, fewer when the placeholders run short), each size prepared once.
void stepManyRows(sqlite3* db, const QList<QByteArray>& values, int width, const QByteArray& head, const char* tail)
{
    const int rows = int(values.size() / 6);
    const int perStatement = std::max(1, std::min(200, sqlite3_limit(db, SQLITE_LIMIT_VARIABLE_NUMBER, -1) / width));
    sqlite3_stmt* full = nullptr;
    for (int first = 0; first < rows; first += perStatement) {
        const int count = std::min(perStatement, rows - first);
        sqlite3_stmt* stmt = count == perStatement ? full : nullptr;
        if (!stmt)
            sqlite3_prepare_v2(db, head + placeholderRows(count, width) + tail, -1, &stmt, nullptr);
        int p = 1;
        for (int r = first; r < first + count; ++r)
            for (int c = 0; c < width; ++c, ++p) {
                const QByteArray& text = values[qsizetype(r) * 6 + c];
                sqlite3_bind_text(stmt, p, text.constData(), int(text.size()), SQLITE_STATIC);
            }
        stepOnce(db, stmt);
        if (count == perStatement)
            full = stmt;
        else
            sqlite3_finalize(stmt);
    }
    sqlite3_finalize(full);
}

// SQLite's second way, the program's own: every key deleted, then every row inserted, many rows
// per statement.
void storeSqliteManyRows(plat::Connection& connection, const QList<QByteArray>& values)
{
    sqlite3* db = plat::sqliteHandle(connection.database());
    stepManyRows(db, values, 1, "delete from w_jsyb where (sjxm) in (values ", ")");
    stepManyRows(db, values, 6, QByteArray("insert into w_jsyb(") + kColumns + ") values ", "");
}

// SQLite's floor: our reader's rows stored in one transaction by the faster of the C API's two
// ways, as measured before the runs on this computer and table.
struct SqliteFloor {
    bool manyRows = true;
    QString name() const
    {
        return manyRows ? QStringLiteral("our reader + C API delete/insert 200 rows per statement")
                        : QStringLiteral("our reader + C API delete/insert per row");
    }
    void store(plat::Connection& connection, const plat::XlsReader& sheet) const
    {
        const QList<QByteArray> values = sheetTexts(sheet);
        plat::Transaction transaction(connection);
        if (manyRows)
            storeSqliteManyRows(connection, values);
        else
            storeSqliteRowByRow(connection, values);
        transaction.commit();
    }
};

// Times both ways a few times, into an emptied table and replacing every row: the faster one
// over both.
SqliteFloor fasterSqliteFloor(plat::Connection& connection, const QString& workbook)
{
    plat::XlsReader sheet;
    sheet.open(workbook);
    const SqliteFloor perRow{false}, manyRows{true};
    auto rowByRow = [&] { perRow.store(connection, sheet); };
    auto inChunks = [&] { manyRows.store(connection, sheet); };
    auto empty = [&] { connection.run(QStringLiteral("delete from w_jsyb")); };
    const auto [intoEmptyPerRow, intoEmptyChunks] = bench::inTurns(5, empty, rowByRow, empty, inChunks);
    const auto [replacingPerRow, replacingChunks] = bench::inTurns(5, rowByRow, inChunks);
    std::printf("import floor on SQLite, %lld rows: per row %.1f ms into an empty table, %.1f ms replacing; "
                "200 rows per statement %.1f ms and %.1f ms\n",
                qint64(sheet.rowCount() - 1), intoEmptyPerRow, replacingPerRow, intoEmptyChunks, replacingChunks);
    empty();
    return intoEmptyChunks + replacingChunks <= intoEmptyPerRow + replacingPerRow ? manyRows : perRow;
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

// The clerk's import through 导入驾驶员记录, shown, its bar drawn as the rows go, against the
// import alone without a bar: each into an emptied table.
void measureThroughWindow(plat::Connection& db, const QString& workbook, int rows, const char* label)
{
    plat::ScriptedAnswerer answers; // the workbook chosen, the closing message answered
    std::unique_ptr<TFormdrjsy> dialog;
    const auto openDialog = [&] {
        db.run(QStringLiteral("delete from w_jsyb"));
        dialog = std::make_unique<TFormdrjsy>();
        dialog->show();
        QCoreApplication::processEvents();
        answers.files.append({workbook, 0});
    };
    const auto throughWindow = [&] { dialog->BitBtn1Click(); };
    const md::SheetImport import = md::driverImport();
    bench::printFigure(QStringLiteral("import %1k driver rows through its window, bar shown, %2").arg(rows / 1000).arg(QLatin1String(label)),
                       QStringLiteral("the import alone, no window"),
                       bench::alternate(5, openDialog, throughWindow, [&] { db.run(QStringLiteral("delete from w_jsyb")); },
                                        [&] { import.run(workbook, db); }));
    if (answers.lastText() != QStringLiteral("导入成功"))
        std::fprintf(stderr, "import through the window: %s\n", qPrintable(answers.lastText()));
    dialog.reset();
}

void measure(const char* label, const plat::ConnectionParams& params, const QString& folder, const QString& customerBook)
{
    Tdbhouse module;
    dbhouse = &module;
    QString error;
    if (!module.adoacccon.open(params, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::exit(1);
    }
    plat::Connection& db = module.adoacccon;
    const bool postgres = params.backend == plat::Backend::Postgres;
    const md::SheetImport import = md::driverImport();
    for (const int rows : {1000, 10000, 60000}) {
        const QString workbook = writeWorkbook(QStringLiteral("%1/drivers%2.xls").arg(folder).arg(rows), rows);
        const SqliteFloor sqliteFloor = postgres ? SqliteFloor{} : fasterSqliteFloor(db, workbook);
        const QString floorName = postgres ? QStringLiteral("our reader + delete by key array + COPY (libpq)") : sqliteFloor.name();
        auto floor = [&] {
            plat::XlsReader sheet;
            sheet.open(workbook);
            if (postgres)
                storePostgresFloor(db, sheet);
            else
                sqliteFloor.store(db, sheet);
        };
        auto empty = [&] { db.run(QStringLiteral("delete from w_jsyb")); };
        const int runs = rows > 10000 ? 5 : 9;
        bench::printFigure(QStringLiteral("import %1k driver rows into an empty table, %2").arg(rows / 1000).arg(QLatin1String(label)),
                           floorName, bench::alternate(runs, empty, [&] { import.run(workbook, db); }, empty, floor));
        // Every key is stored now: each row replaces its record.
        bench::printFigure(QStringLiteral("import %1k driver rows replacing every row, %2").arg(rows / 1000).arg(QLatin1String(label)),
                           floorName, bench::alternate(runs, [&] { import.run(workbook, db); }, floor));
        if (rows >= 10000)
            measureThroughWindow(db, workbook, rows, label);
        empty();
    }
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
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString customerBook = writeCustomers(dir.filePath(QStringLiteral("customers.xls")));
    return bench::onEachBackend(dir.path(), QStringLiteral("qcfleet_importbench"),
                                [&](const char* label, const plat::ConnectionParams& p) { measure(label, p, dir.path(), customerBook); });
}
