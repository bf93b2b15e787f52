#include "orderdelete.h"

#include "dbware.h"
#include "dberror.h"
#include "ledger.h"

#include <QStringList>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

qint64 count(const QString& sql, const std::function<void(plat::Dataset&)>& bind)
{
    plat::Dataset& qcx = *dbhouse->qcx;
    qcx.close();
    qcx.setSql(sql);
    bind(qcx);
    qcx.open();
    const qint64 n = qcx.asInteger(u"expr1001"_s);
    qcx.close();
    return n;
}

qint64 ledgerRows(const QString& djh, const QString& kind)
{
    return count(u"select count(*) as expr1001 from dd_hkb where (qkdh= :qkdh or ysdjh= :ysdjh) and bz= :bz "_s,
                 [&](plat::Dataset& q) {
                     q.setText(u"qkdh"_s, djh);
                     q.setText(u"ysdjh"_s, djh);
                     q.setText(u"bz"_s, kind);
                 });
}

// A statement line names no order number: it shows an order by customer, day, plate and both
// places, so orders alike in those five are told apart only by how many there are.
struct StatementKey {
    QString khmc;
    QDate day;
    QString cphm;
    QString zhdd;
    QString xhdd;
};

std::optional<StatementKey> statementKey(const QString& djh)
{
    plat::Dataset& qcx = *dbhouse->qcx;
    qcx.close();
    qcx.setSql(u"select khmc,djrq,cphm,zhdd,xhdd from w_yshzb where djh= :djh "_s);
    qcx.setText(u"djh"_s, djh);
    qcx.open();
    std::optional<StatementKey> key;
    if (!qcx.isEmpty())
        key = StatementKey{qcx.text(u"khmc"_s), qcx.asDate(u"djrq"_s), qcx.text(u"cphm"_s), qcx.text(u"zhdd"_s),
                           qcx.text(u"xhdd"_s)};
    qcx.close();
    return key;
}

// Rows alike under the key, by the columns of their table that hold the customer, plate, both
// places and day. A text never typed may be stored as NULL; a statement shows it as empty.
QString alike(const StatementKey& key, const QStringList& columns)
{
    const QString customer = key.khmc.isEmpty() ? u"coalesce(%1,'')=''"_s : u"%1= :khmc"_s;
    return customer.arg(columns[0])
        + u" and coalesce(%1,'')= :cphm and coalesce(%2,'')= :zhdd and coalesce(%3,'')= :xhdd "
          u"and %4>= :rq0 and %4< :rq1 "_s.arg(columns[1], columns[2], columns[3], columns[4]);
}

qint64 countAlike(const QString& sql, const StatementKey& key)
{
    return count(sql, [&](plat::Dataset& q) {
        if (!key.khmc.isEmpty())
            q.setText(u"khmc"_s, key.khmc);
        q.setText(u"cphm"_s, key.cphm);
        q.setText(u"zhdd"_s, key.zhdd);
        q.setText(u"xhdd"_s, key.xhdd);
        q.setDate(u"rq0"_s, key.day);
        q.setDate(u"rq1"_s, key.day.addDays(1));
    });
}

qint64 ordersAlike(const StatementKey& key)
{
    return countAlike(u"select count(*) as expr1001 from w_yshzb where "_s
                          + alike(key, {u"khmc"_s, u"cphm"_s, u"zhdd"_s, u"xhdd"_s, u"djrq"_s}),
                      key);
}

// The most lines showing such an order in any one saved statement (one customer and period).
qint64 mostStatementLines(const StatementKey& key)
{
    return countAlike(u"select max(n) as expr1001 from (select count(*) as n from x_cwmxb where "_s
                          + alike(key, {u"khmc"_s, u"djh"_s, u"spmc"_s, u"xhgg"_s, u"drq"_s})
                          + u"group by khbh,ksrq,jsrq) lines "_s,
                      key);
}

// True when deleting one of the orders alike would leave a saved statement showing more of
// them than are stored. Deletes of orders alike take turns, so two workstations deleting both
// duplicates at once cannot both pass.
bool statementNeedsOrder(const QString& djh)
{
    const std::optional<StatementKey> key = statementKey(djh);
    if (!key)
        return false;
    dbhouse->adoacccon.lockKey(u"w_yshzb alike "_s + QStringList{key->khmc, key->day.toString(Qt::ISODate),
                                                                  key->cphm, key->zhdd, key->xhdd}
                                                          .join(QChar(0x1f)));
    const qint64 shown = mostStatementLines(*key);
    return shown > 0 && ordersAlike(*key) - 1 < shown;
}

void deleteByNumber(const QString& table, const QString& djh)
{
    plat::Dataset& qup = *dbhouse->qup;
    qup.close();
    qup.setSql(u"delete from %1 where djh= :djh "_s.arg(table));
    qup.setText(u"djh"_s, djh);
    qup.execSql();
}

} // namespace

void DeleteTransportOrder(const QString& djh)
{
    plat::Transaction transaction(dbhouse->adoacccon);
    // What refers to the order is read after the hold: a receipt being booked meanwhile is
    // either stored and seen here, or waits and then finds the order gone.
    ledger::HoldOrder(djh);
    if (ledgerRows(djh, u"应收款"_s) > 0)
        throw plat::UserError(u"该运输单已有收款记录，请先在运输应收款管理中删除收款。"_s);
    if (ledgerRows(djh, u"应付款"_s) > 0)
        throw plat::UserError(u"该运输单已有付款记录，请先在财务收支管理中删除付款。"_s);
    if (statementNeedsOrder(djh))
        throw plat::UserError(u"该运输单已在保存的对账单中，不能删除。"_s);
    deleteByNumber(u"w_ysmxb"_s, djh);
    deleteByNumber(u"w_yshzb"_s, djh);
    transaction.commit();
}
