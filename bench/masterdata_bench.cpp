// Master data with 100,000 customers: a customer lookup by pinyin code from the caller's search
// to the dialog on screen, and the customer list opened with its count, each against the raw
// query with the same driver (every value of every row read once); and pinyin codes per second
// for names of four characters. SQLite always; PostgreSQL too when QCFLEET_PG_PORT names a server.
#include "benchsupport.h"
#include "dbware.h"
#include "khzlcx.h"
#include "likepattern.h"
#include "lookup.h"
#include "messages.h"
#include "pinyin.h"

#include <QApplication>
#include <QDialog>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

const int kCustomers = 100000;
const QString kCharacters = QStringLiteral(
    "张王李赵刘陈杨黄周吴徐孙马胡朱郭何罗高林郑梁谢唐许冯宋韩邓彭曹曾田萧潘袁蔡蒋余于杜叶程魏苏吕丁任卢姚沈钟姜崔谭陆范汪廖石金韦贾夏付方"
    "邹熊白孟秦邱侯江尹薛闫段雷龙黎史陶贺毛郝顾龚邵万覃武钱戴严莫孔向常汤康易乔赖文华兴建国平安明德新达通运物流贸易钢铁水泥化工机械电器"
    "北京上海天津重庆武汉长沙广州深圳南宁成都西安郑州济南沈阳大连青岛厦门福州杭州宁波合肥南昌贵阳昆明兰州银川太原石家庄呼和浩特哈尔滨");

QStringList makeNames(int count)
{
    QRandomGenerator rng(42);
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString name;
        for (int k = 0; k < 4; ++k)
            name += kCharacters.at(rng.bounded(int(kCharacters.size())));
        names << name + QString::number(i); // unique, as the dialogs keep them
    }
    return names;
}

void fill(plat::Connection& c, const QStringList& names)
{
    plat::Transaction tx(c);
    QSqlQuery q(c.database());
    q.prepare("insert into w_khmcb(khmc,pyzjh,bmmc,lxdh,khdz) values(?,?,?,?,?)");
    for (int i = 0; i < names.size(); ++i) {
        q.addBindValue(names.at(i));
        q.addBindValue(plat::PinyinInitials(names.at(i)));
        q.addBindValue(QStringLiteral("业务部"));
        q.addBindValue(QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("武汉市江岸区"));
        q.exec();
    }
    tx.commit();
}

// The raw query: the same statement, every cell of every row read once through the C API.
double rawMs(plat::Connection& c, const QString& sql, const QString& pattern)
{
    return bench::medianMs(5, [&] { bench::readEveryValue(c.database(), {sql, {pattern, pattern}}); });
}

void measure(const char* label, const plat::ConnectionParams& params)
{
    const QStringList names = makeNames(kCustomers);
    Tdbhouse module;
    dbhouse = &module;
    QString error;
    if (!module.adoacccon.open(params, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return;
    }
    fill(module.adoacccon, names);
    const bool pg = params.backend == plat::Backend::Postgres;
    const QString like = pg ? QStringLiteral("ilike") : QStringLiteral("like");

    // The customer lookup by a typed code.
    const QString code = QStringLiteral("zw");
    const double lookupRaw = rawMs(module.adoacccon,
                                   QStringLiteral("select * from w_khmcb where khmc %1 ? or  pyzjh %1 ? order by khmc ").arg(like),
                                   plat::likeContains(code));
    static int shownRows = 0;
    const double lookup = bench::medianMs(5, [&] {
        const forms::LookupRequest r(forms::Lookup::Customer, code, {QStringLiteral("khmc")});
        // The dialog is on screen once its event loop runs; it is then closed at once.
        QTimer::singleShot(0, [] {
            if (QWidget* d = QApplication::activeModalWidget()) {
                d->repaint();
                shownRows = dbhouse->qdckh->recordCount();
                static_cast<QDialog*>(d)->done(7);
            }
        });
        forms::runLookup(nullptr, r);
    });
    std::printf("customer lookup %s: code \"%s\" finds %d of %d customers, raw query %.1f ms, search to dialog shown "
                "%.1f ms, ratio %.2f\n",
                label, qPrintable(code), shownRows, kCustomers, lookupRaw, lookup, lookup / lookupRaw);

    // The customer list opened with every row and its count.
    const double listRaw = rawMs(
        module.adoacccon,
        QStringLiteral("select * from w_khmcb where (khmc %1 ? or pyzjh %1 ? )  order by khmc ").arg(like),
        QStringLiteral("%%"));
    QString count;
    const double list = bench::medianMs(5, [&] {
        TFormkhzlcx w;
        w.resize(1200, 800);
        w.show();
        w.repaint();
        count = w.countText();
        w.close();
    });
    std::printf("customer list %s: %s rows counted, raw query %.1f ms, window opened with its count %.1f ms, ratio %.2f\n",
                label, qPrintable(count), listRaw, list, list / listRaw);
    module.adoacccon.close();
    dbhouse = nullptr;
}

void measurePinyin()
{
    const QStringList names = [] {
        QStringList out;
        QRandomGenerator rng(7);
        for (int i = 0; i < 100000; ++i) {
            QString name;
            for (int k = 0; k < 4; ++k)
                name += kCharacters.at(rng.bounded(int(kCharacters.size())));
            out << name;
        }
        return out;
    }();
    qint64 letters = 0;
    const double ms = bench::medianMs(5, [&] {
        for (const QString& n : names)
            letters += plat::PinyinInitials(n).size();
    });
    std::printf("pinyin codes: %.0f names of 4 characters per second (%.3f us each)\n", names.size() / (ms / 1000.0),
                ms * 1000.0 / names.size());
    if (letters == 0)
        std::fprintf(stderr, "no codes\n");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    plat::ScriptedAnswerer answers; // no box ever waits for a click
    measurePinyin();
    QTemporaryDir dir;
    return bench::onEachBackend(dir.path(), QStringLiteral("qcfleet_mdbench"), measure);
}
