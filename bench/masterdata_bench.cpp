// Master data with 100,000 customers: a customer lookup by pinyin code from the caller's search
// to the dialog on screen, and the customer list opened until every row is read and counted, each
// against the statement the window sends read through the C API (every value of every row once),
// the two sides in turns; and pinyin codes per second for names of four characters. SQLite always; PostgreSQL too when QCFLEET_PG_PORT names a server.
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

    // The customer lookup by a typed code.
    const QString code = QStringLiteral("zw");
    static int shownRows = 0;
    const auto lookup = [&] {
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
    };
    // The floor reads the statement the lookup sends (its sort in the dataset's collation).
    lookup();
    const bench::RawStatement lookupStatement{dbhouse->qdckh->preparedSql(), {plat::likeContains(code), plat::likeContains(code)}};
    const auto lookupFigure = bench::alternate(7, lookup, [&] { bench::readEveryValue(module.adoacccon.database(), lookupStatement); });
    bench::printFigure(QStringLiteral("customer lookup by code \"%1\", %2 of %3k customers, search to dialog shown, %4")
                           .arg(code)
                           .arg(shownRows)
                           .arg(kCustomers / 1000)
                           .arg(QLatin1String(label)),
                       QStringLiteral("C API, the same statement"), lookupFigure);

    // The customer list opened with every row read and counted, painted.
    QString count;
    QString listSql;
    const auto list = [&] {
        TFormkhzlcx w;
        w.resize(1024, 700);
        w.show();
        bench::waitUntilRead(w.dataset());
        w.repaint();
        count = w.countText();
        listSql = w.dataset().preparedSql();
        w.close();
    };
    list();
    const bench::RawStatement listStatement{listSql, {QStringLiteral("%%"), QStringLiteral("%%")}};
    const auto listFigure = bench::alternate(5, list, [&] { bench::readEveryValue(module.adoacccon.database(), listStatement); });
    bench::printFigure(QStringLiteral("customer list, %1 rows read and counted, %2").arg(count, QLatin1String(label)),
                       QStringLiteral("C API, the same statement"), listFigure);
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
