/*
 * Writes dispatch orders to the server table w_pcb and a one-row copy of an order to the local
 * print table w_pcbdy. Every public function opens a plat::Transaction on its connection first and
 * calls commit only after every statement has run. Insert, update and print all bind the shared
 * fields through bindOrder, while sfhc and the print-only columns are bound by each caller. The
 * shared datasets of dbhouse (qins, qup, qinsbd, qupbd) are reused, so each setSql replaces the
 * statement a dataset held before.
 */
#include "dispatch.h"

#include "dbware.h"
#include "docnumber.h"
#include "global.h"

using namespace Qt::StringLiterals;

namespace {

// The order of these names must match the parameter lists written beside them in both inserts.
// sfhc is listed here but bindOrder does not set it, so each insert binds it itself.
const QString kColumns = u"drq,djh,cclx,cphm,sscd,pclb,sjxm,ksaddr,jsaddr,khmc,bmmc,ysdj,wddj,sfhc,bzsm"_s;

// Binds the 14 fields that insert and update share. It leaves out sfhc, which the update statement
// does not name, so an update keeps the stored value.
void bindOrder(plat::Dataset& q, const DispatchOrder& o)
{
    // drq is a date only, so it is stored as a date-time at 00:00.
    q.setDateTime(u"drq"_s, QDateTime(o.drq, QTime(0, 0)));
    q.setText(u"djh"_s, o.djh);
    q.setText(u"cclx"_s, o.cclx);
    q.setText(u"cphm"_s, o.cphm);
    q.setText(u"sscd"_s, o.sscd);
    q.setText(u"pclb"_s, o.pclb);
    q.setText(u"sjxm"_s, o.sjxm);
    q.setText(u"ksaddr"_s, o.ksaddr);
    q.setText(u"jsaddr"_s, o.jsaddr);
    q.setText(u"khmc"_s, o.khmc);
    q.setText(u"bmmc"_s, o.bmmc);
    q.setNumber(u"ysdj"_s, o.ysdj);
    q.setNumber(u"wddj"_s, o.wddj);
    q.setText(u"bzsm"_s, o.bzsm);
}

void insertOrder(const DispatchOrder& order)
{
    plat::Dataset& q = *dbhouse->qins;
    q.setSql(u"insert into w_pcb("_s + kColumns + u") values(:drq,:djh,:cclx,:cphm,:sscd,:pclb,:sjxm,:ksaddr,:jsaddr,:khmc,:bmmc,:ysdj,:wddj,:sfhc,:bzsm) "_s);
    bindOrder(q, order);
    q.setText(u"sfhc"_s, u"否"_s);
    q.execSql();
}

} // namespace

QString InsertDispatchOrder(const DispatchOrder& order)
{
    plat::Transaction tx(dbhouse->adoacccon);
    // The store callback copies the order and overwrites djh with the number it is handed, so the
    // caller's djh is never used. The value returned is whatever StoreWithNewNumber reports as
    // stored.
    const QString stored = StoreWithNewNumber(dbhouse->adoacccon, [] { return NextPCNumber(); }, [&](const QString& number) {
        DispatchOrder numbered = order;
        numbered.djh = number;
        insertOrder(numbered);
    });
    tx.commit();
    return stored;
}

void UpdateDispatchOrder(const DispatchOrder& order)
{
    plat::Transaction tx(dbhouse->adoacccon);
    plat::Dataset& q = *dbhouse->qins;
    q.setSql(u"update w_pcb set drq= :drq,cclx= :cclx,cphm= :cphm,sscd= :sscd,pclb= :pclb,sjxm= :sjxm "
             u" ,ksaddr= :ksaddr,jsaddr= :jsaddr,khmc= :khmc,bmmc= :bmmc,ysdj= :ysdj,wddj= :wddj,bzsm= :bzsm where djh= :djh"_s);
    bindOrder(q, order);
    // When the update touches no row, the order is inserted under its own djh. insertOrder then
    // puts its own statement on the same qins, which is harmless here because the update has
    // already run.
    if (q.execSql() == 0)
        insertOrder(order);
    tx.commit();
}

void DeleteDispatchOrder(qint64 iid, const QString& djh)
{
    plat::Transaction tx(dbhouse->adoacccon);
    plat::Dataset& q = *dbhouse->qup;
    // Rows in both tables that name the order through pcdjh are deleted before the w_pcb row
    // itself, which is found by iid rather than by number.
    for (const QString& table : {u"w_hchzb"_s, u"w_hcmxb"_s}) {
        q.setSql(u"delete from "_s + table + u" where pcdjh= :pcdjh "_s);
        q.setText(u"pcdjh"_s, djh);
        q.execSql();
    }
    q.setSql(u"delete from w_pcb where iid= :iid "_s);
    q.setInteger(u"iid"_s, iid);
    q.execSql();
    tx.commit();
}

void WriteDispatchPrint(const DispatchOrder& order)
{
    plat::Transaction tx(dbhouse->bdado);
    // Emptying the whole table first leaves exactly the one row inserted below.
    dbhouse->qupbd->execSql(u"delete from w_pcbdy  "_s);
    plat::Dataset& q = *dbhouse->qinsbd;
    q.setSql(u"insert into w_pcbdy("_s + kColumns + u",gsmc,jsr) values(:drq,:djh,:cclx,:cphm,:sscd,:pclb,:sjxm,:ksaddr,:jsaddr,:khmc,:bmmc,:ysdj,:wddj,:sfhc,:bzsm,:gsmc,:jsr) "_s);
    bindOrder(q, order);
    q.setText(u"sfhc"_s, u"否"_s);
    // With no GlobalSettings, the company name is stored as empty text.
    q.setText(u"gsmc"_s, GlobalSettings ? GlobalSettings->s_gsmc : QString());
    q.setText(u"jsr"_s, OperatorName);
    q.execSql();
    tx.commit();
}
