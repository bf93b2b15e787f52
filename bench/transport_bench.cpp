// The order editor with whole trips of 30 lines: loading a stored trip into the editor, and
// saving a new trip whose every line has a receipt, each against a hand-written batched lower
// bound with the same driver (one read, multi-row inserts, set-based recompute, one transaction);
// and the statements one save sends for 1, 10 and 30 lines. SQLite always; PostgreSQL too when
// QCFLEET_PG_PORT names a server.
#include "benchsupport.h"
#include "clock.h"
#include "dbware.h"
#include "messages.h"
#include "xzclys.h"
#include "yssave.h"
#include "ysline.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <memory>
#include <cstdio>
#include <vector>

namespace {

constexpr int kLines = 30;
constexpr int kRuns = 31;

// Statements the SQLite engine starts on a connection (savepoints, begin and commit included);
// QCFLEET_BENCH_SHOW_STATEMENTS=1 lists them.
int statementsSeen = 0;
int countStatement(unsigned, void*, void* stmt, void*)
{
    if (qEnvironmentVariableIsSet("QCFLEET_BENCH_SHOW_STATEMENTS"))
        std::fprintf(stderr, "  %.90s\n", sqlite3_sql(static_cast<sqlite3_stmt*>(stmt)));
    ++statementsSeen;
    return 0;
}
void traceStatements(plat::Connection& c)
{
    const QVariant h = c.database().driver()->handle();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
        sqlite3_trace_v2(*static_cast<sqlite3* const*>(h.constData()), SQLITE_TRACE_STMT, countStatement, nullptr);
}

// A trip typed into the editor's buffer: every line with goods, amounts and a receipt.
void typeTrip(TFormxzclys& editor, int lines)
{
    plat::EditBufferModel* b = editor.buffer();
    for (int i = 0; i < lines; ++i) {
        b->setValue(i, "djlx", "出车");
        b->setValue(i, "khmc", QStringLiteral("客户%1").arg(i % 7));
        b->setValue(i, "cphm", QStringLiteral("鄂A%1").arg(10000 + i));
        b->setValue(i, "zhdd", "武汉");
        b->setValue(i, "xhdd", "长沙");
        b->setValue(i, "drqc", "2024-03-05");
        b->setValue(i, "hwmc", "钢材");
        b->setValue(i, "gls", 350.0);
        b->setValue(i, "zl", 30.5 + i);
        b->setValue(i, "yfdj", 48.5);
        b->setValue(i, "jyje", 900.0);
        b->setValue(i, "glje", 120.0);
        b->setValue(i, "gzje", 300.0);
        b->setValue(i, "jzfs", "微信");
        b->setValue(i, "yskje", 500.5);
        b->post(i);
    }
}

// The same trip typed cell by cell into the grid's editors, as the clerk types it: each cell's
// text committed from its editor, each row posted as the cursor leaves it.
void typeTripThroughGrid(TFormxzclys& editor, int lines)
{
    plat::EditBufferGrid* grid = editor.grid();
    plat::EditBufferModel* b = editor.buffer();
    const auto& columns = b->config().columns;
    auto column = [&](const char* field) {
        for (int c = 0; c < columns.size(); ++c)
            if (columns.at(c).field == QLatin1String(field))
                return c;
        return -1;
    };
    for (int i = 0; i < lines; ++i) {
        const std::pair<const char*, QString> cells[] = {
            {"djlx", "出车"}, {"khmc", QStringLiteral("客户%1").arg(i % 7)}, {"cphm", QStringLiteral("鄂A%1").arg(10000 + i)},
            {"zhdd", "武汉"}, {"xhdd", "长沙"}, {"drqc", "2024-03-05"}, {"gls", "350"}, {"hwmc", "钢材"},
            {"zl", QString::number(30.5 + i)}, {"yfdj", "48.5"}, {"jzfs", "微信"}, {"jyje", "900"}, {"glje", "120"},
            {"gzje", "300"}, {"yskje", "500.5"}};
        for (const auto& [field, text] : cells) {
            const QModelIndex cell = b->index(i, column(field));
            grid->setCurrentIndex(cell);
            grid->edit(cell);
            QWidget* cellEditor = grid->indexWidget(cell);
            if (auto* line = qobject_cast<QLineEdit*>(cellEditor))
                line->setText(text);
            else if (auto* box = qobject_cast<QComboBox*>(cellEditor))
                box->setEditText(text);
            grid->commitEditor();
        }
        // What the event loop does between the clerk's keys: closed cell editors go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    grid->setCurrentIndex(b->index(lines, 0)); // the last typed row is posted as the cursor leaves it
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Statements prepared once per connection and text, as the program's datasets keep theirs.
std::map<QString, std::unique_ptr<QSqlQuery>> preparedStatements;
QSqlQuery& prepared(const QSqlDatabase& db, const QString& sql)
{
    std::unique_ptr<QSqlQuery>& q = preparedStatements[db.connectionName() + QLatin1Char('|') + sql];
    if (!q) {
        q = std::make_unique<QSqlQuery>(db);
        q->setForwardOnly(true);
        q->prepare(sql);
    }
    return *q;
}

// Binds the values in order by position, as the program's datasets do.
struct Binder {
    QSqlQuery& query;
    int next = 0;
    void operator()(const QVariant& value) { query.bindValue(next++, value); }
};

// The lower bound of a save: one numbering read, the lines, heads and receipts as multi-row
// inserts, head and line recomputed by two set-based updates, one transaction.
int boundRun = 0;
void boundSave(plat::Connection& c, const QList<QVector<QVariant>>& lineValues)
{
    const QString base = QStringLiteral("YT%1").arg(++boundRun, 6, 10, QLatin1Char('0'));
    QSqlDatabase db = c.database();
    db.transaction();
    QSqlQuery& q = prepared(db, "select max(djh) from w_yshzb where djh like ?");
    q.bindValue(0, base + "%");
    q.exec();
    bench::readEveryValue(q);
    {
        QStringList tuples;
        QString sql = "insert into w_ysmxb(djh,djhc,djhh,cphm,zhdd,xhdd,drqc,drqh,gls,avgyj,hwmc,zl,yfdj,yfje,zhyzje,jzfs,"
                      "zsrje,jyje,qtxhje,glje,gzje,qtzcmx,zzcje,btllje,zllje,skr,djrq,nf,yf,bzsm,yskje,wskje,djlx,lqts,"
                      "jldjlx,gldbs,khmc,zdjh) values ";
        for (int i = 0; i < lineValues.size(); ++i)
            tuples << "(" + QStringList(QList<QString>(38, "?")).join(',') + ")";
        QSqlQuery& m = prepared(db, sql + tuples.join(','));
        Binder bind{m};
        for (int i = 0; i < lineValues.size(); ++i) {
            QVector<QVariant> v = lineValues.at(i);
            v[0] = base + QString::number(i);
            for (const QVariant& x : v)
                bind(x);
        }
        if (!m.exec())
            std::fprintf(stderr, "%s\n", qPrintable(m.lastError().text()));
    }
    {
        QStringList tuples;
        for (int i = 0; i < lineValues.size(); ++i)
            tuples << "(?,'','',?,?,?,?,?,?,?,?,2024,3,?,'','','',?,?,?,?,?,'ZT')";
        QSqlQuery& m = prepared(db, "insert into w_yshzb(djh,djhc,djhh,cphm,zhdd,xhdd,srje,zcje,llje,yskje,wskje,nf,yf,djrq,qtsm,bzsm,jldjlx,"
                  "gzje,hwmc,drqc,khmc,skr,zdjh) values " + tuples.join(','));
        Binder bind{m};
        for (int i = 0; i < lineValues.size(); ++i) {
            const QVector<QVariant>& v = lineValues.at(i);
            bind(base + QString::number(i));
            for (int k : {3, 4, 5, 16, 22, 23, 30, 31})
                bind(v.at(k));
            bind(v.at(26));
            for (int k : {20, 10, 6, 36, 25})
                bind(v.at(k));
        }
        if (!m.exec())
            std::fprintf(stderr, "%s\n", qPrintable(m.lastError().text()));
    }
    {
        QStringList tuples;
        for (int i = 0; i < lineValues.size(); ++i)
            tuples << "(?,'',?,'运费收款',?,?,?,'','应收款','管理员','',?,?,1)";
        QSqlQuery& m = prepared(db, "insert into dd_hkb(zddh,sgdh,qkdh,zy,hkje,djrq,khmc,lxdh,bz,czy,bzsm,khbh,skfs,xh) values "
                  + tuples.join(','));
        Binder bind{m};
        for (int i = 0; i < lineValues.size(); ++i) {
            const QVector<QVariant>& v = lineValues.at(i);
            bind(QStringLiteral("CX%1_%2").arg(boundRun).arg(i));
            bind(base + QString::number(i));
            bind(v.at(30));
            bind(v.at(26));
            bind(v.at(36));
            bind(v.at(3));
            bind(v.at(15));
        }
        if (!m.exec())
            std::fprintf(stderr, "%s\n", qPrintable(m.lastError().text()));
    }
    for (const char* table : {"w_yshzb", "w_ysmxb"}) {
        QSqlQuery& m = prepared(db, QStringLiteral("update %1 set yskje=s.t, wskje=%1.%2-s.t from (select qkdh, sum(hkje) as t from dd_hkb "
                                 "where qkdh like ? group by qkdh) s where %1.djh=s.qkdh")
                      .arg(table, QString::fromLatin1(qstrcmp(table, "w_yshzb") == 0 ? "srje" : "zsrje")));
        m.bindValue(0, base + "%");
        if (!m.exec())
            std::fprintf(stderr, "%s\n", qPrintable(m.lastError().text()));
    }
    db.commit();
}

// The lower bound of a load: the trip's lines read once, the buffer refilled with them and 30
// blank rows by one multi-row insert in one local transaction, and read back for the grid.
void boundLoad(plat::Connection& server, plat::Connection& local, const QString& zdjh)
{
    QSqlQuery& q = prepared(server.database(), "select * from w_ysmxb where zdjh=? order by iid");
    q.bindValue(0, zdjh);
    q.exec();
    const int n = q.record().count();
    QList<QVector<QVariant>> rows;
    while (q.next()) {
        QVector<QVariant> row(n - 1);
        for (int i = 1; i < n; ++i)
            row[i - 1] = q.value(i);
        rows << row;
    }
    for (int i = 0; i < 30; ++i)
        rows << QVector<QVariant>(n - 1);
    QSqlDatabase db = local.database();
    db.transaction();
    QSqlQuery d(db);
    d.exec("delete from w_ysmxb");
    QStringList columns;
    const QSqlRecord rec = q.record();
    for (int i = 1; i < n; ++i)
        columns << rec.fieldName(i);
    QStringList tuples;
    for (int i = 0; i < rows.size(); ++i)
        tuples << "(" + QStringList(QList<QString>(n - 1, "?")).join(',') + ")";
    QSqlQuery& m = prepared(db, "insert into w_ysmxb(" + columns.join(',') + ") values " + tuples.join(','));
    Binder bind{m};
    for (const auto& row : rows)
        for (const QVariant& v : row)
            bind(v);
    if (!m.exec())
        std::fprintf(stderr, "%s\n", qPrintable(m.lastError().text()));
    db.commit();
    QSqlQuery& back = prepared(db, "select * from w_ysmxb order by iid");
    back.exec();
    bench::readEveryValue(back);
}

void measure(const char* label, const plat::ConnectionParams& params, const QString& localFile)
{
    Tdbhouse module;
    dbhouse = &module;
    QString error;
    plat::ConnectionParams localParams;
    localParams.file = localFile;
    if (!module.adoacccon.open(params, &error) || !module.bdado.open(localParams, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return;
    }
    OperatorName = QStringLiteral("管理员");
    OperatorCode = QStringLiteral("admin");
    OperatorId = QStringLiteral("01");
    plat::fixClock(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));

    TFormxzclys editor;
    editor.show();
    QPushButton* save = editor.findChild<QPushButton*>("BitBtn2");

    // Statements of one save, by lines.
    if (params.backend == plat::Backend::Sqlite) {
        traceStatements(module.adoacccon);
        for (int lines : {1, 10, 30}) {
            editor.BitBtn1Click();
            typeTrip(editor, lines);
            statementsSeen = 0;
            DropBlankLines();
            TripHeader h;
            h.djrq = QDate(2024, 3, 5);
            h.nf = 2024;
            h.yf = 3;
            h.zdjh = QStringLiteral("ZH%1").arg(lines);
            SaveTrip(h);
            std::printf("statements of a save %s: %d lines, %d statements on the server database\n", label, lines,
                        statementsSeen);
        }
        sqlite3_trace_v2(*static_cast<sqlite3* const*>(module.adoacccon.database().driver()->handle().constData()), 0,
                         nullptr, nullptr);
    }

    // Saving a new trip: the data work of 保存, and the whole click with the reset that follows.
    QList<QVector<QVariant>> lineValues;
    {
        // The bound stores the same values.
        editor.BitBtn1Click();
        typeTrip(editor, kLines);
        QSqlQuery q(module.bdado.database());
        q.exec("select djh,djhc,djhh,cphm,zhdd,xhdd,drqc,drqh,gls,avgyj,hwmc,zl,yfdj,yfje,zhyzje,jzfs,zsrje,jyje,qtxhje,"
               "glje,gzje,qtzcmx,zzcje,btllje,zllje,skr,'2024-03-05 00:00:00',2024,3,bzsm,yskje,wskje,djlx,lqts,1,0,khmc,"
               "'ZT' from w_ysmxb where hwmc<>'' order by iid");
        while (q.next()) {
            QVector<QVariant> v(38);
            for (int i = 0; i < 38; ++i)
                v[i] = q.value(i);
            lineValues << v;
        }
    }
    auto typeNewTrip = [&] {
        editor.BitBtn1Click();
        typeTrip(editor, kLines);
    };
    const auto [boundSaveMs, saveMs] = bench::inTurns(kRuns, [] {}, [&] { boundSave(module.adoacccon, lineValues); }, typeNewTrip, [&] {
        DropBlankLines();
        TripHeader h;
        h.djrq = QDate(2024, 3, 5);
        h.nf = 2024;
        h.yf = 3;
        h.zdjh = QStringLiteral("ZHBENCH");
        SaveTrip(h);
    });
    const auto [boundSaveMs2, clickMs] =
        bench::inTurns(kRuns, [] {}, [&] { boundSave(module.adoacccon, lineValues); }, typeNewTrip, [&] { save->click(); });
    std::printf("save of a new %d-line trip with receipts %s: bound %.2f ms, save %.2f ms (ratio %.2f), "
                "保存 with the reset for the next trip %.2f ms (ratio %.2f)\n",
                kLines, label, boundSaveMs, saveMs, saveMs / boundSaveMs, clickMs, clickMs / boundSaveMs2);

    // The trip typed through the grid, then 保存: the click until the window is reset, against the
    // save alone on the same typed lines.
    {
        std::vector<double> clicks;
        QString number;
        for (int run = 0; run < kRuns; ++run) {
            editor.BitBtn1Click();
            typeTripThroughGrid(editor, kLines);
            number = editor.findChild<QLineEdit*>("edjh")->text();
            QElapsedTimer timer;
            timer.start();
            save->click();
            clicks.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::sort(clicks.begin(), clicks.end());
        QSqlQuery stored(module.adoacccon.database());
        stored.prepare("select count(*) from w_ysmxb where zdjh=?");
        stored.addBindValue(number);
        stored.exec();
        stored.next();
        std::printf("保存 of a %d-line trip typed through the grid %s: %.2f ms until the reset (median of %d), %d lines stored\n",
                    kLines, label, clicks[clicks.size() / 2], kRuns, stored.value(0).toInt());
    }

    // Loading a stored trip of 30 lines into the editor.
    editor.BitBtn1Click();
    typeTrip(editor, kLines);
    DropBlankLines();
    TripHeader h;
    h.djrq = QDate(2024, 3, 5);
    h.nf = 2024;
    h.yf = 3;
    h.zdjh = QStringLiteral("ZHLOAD");
    SaveTrip(h);
    StoredTripHeader clicked;
    clicked.djrq = h.djrq;
    clicked.nf = h.nf;
    clicked.yf = h.yf;
    clicked.zdjh = h.zdjh;
    const auto [boundLoadMs, loadMs] = bench::inTurns(kRuns, [] {}, [&] { boundLoad(module.adoacccon, module.bdado, h.zdjh); },
                                                    [] {}, [&] { editor.LoadTrip(clicked); });
    std::printf("load of a stored %d-line trip %s: bound %.2f ms, editor %.2f ms (ratio %.2f), %d rows shown\n", kLines,
                label, boundLoadMs, loadMs, loadMs / boundLoadMs, editor.buffer()->rowCount());

    editor.close();
    preparedStatements.clear();
    module.adoacccon.close();
    module.bdado.close();
    dbhouse = nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    plat::ScriptedAnswerer answers; // no box ever waits for a click
    QTemporaryDir dir;
    const QString localFile = bench::newLocalDatabase(dir.path());
    if (localFile.isEmpty())
        return 1;
    return bench::onEachBackend(dir.path(), QStringLiteral("qcfleet_trbench"),
                                [&](const char* label, const plat::ConnectionParams& p) { measure(label, p, localFile); });
}
