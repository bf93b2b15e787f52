#include "orderdelete.h"

#include "dbware.h"
#include "dberror.h"
#include "ledger.h"

#include <functional>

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

// A statement line names no order number: it shows the order by customer, day, plate and places.
qint64 statementLines(const QString& djh)
{
    plat::Dataset& qcx = *dbhouse->qcx;
    qcx.close();
    qcx.setSql(u"select khmc,djrq,cphm,zhdd,xhdd from w_yshzb where djh= :djh "_s);
    qcx.setText(u"djh"_s, djh);
    qcx.open();
    if (qcx.isEmpty()) {
        qcx.close();
        return 0;
    }
    const QString khmc = qcx.text(u"khmc"_s);
    const QDate day = qcx.asDate(u"djrq"_s);
    const QString cphm = qcx.text(u"cphm"_s);
    const QString zhdd = qcx.text(u"zhdd"_s);
    const QString xhdd = qcx.text(u"xhdd"_s);
    qcx.close();
    return count(u"select count(*) as expr1001 from x_cwmxb where khmc= :khmc and djh= :djh and spmc= :spmc "
                 u"and xhgg= :xhgg and drq>= :rq0 and drq< :rq1 "_s,
                 [&](plat::Dataset& q) {
                     q.setText(u"khmc"_s, khmc);
                     q.setText(u"djh"_s, cphm);
                     q.setText(u"spmc"_s, zhdd);
                     q.setText(u"xhgg"_s, xhdd);
                     q.setDate(u"rq0"_s, day);
                     q.setDate(u"rq1"_s, day.addDays(1));
                 });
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
    if (statementLines(djh) > 0)
        throw plat::UserError(u"该运输单已在保存的对账单中，不能删除。"_s);
    deleteByNumber(u"w_ysmxb"_s, djh);
    deleteByNumber(u"w_yshzb"_s, djh);
    transaction.commit();
}
