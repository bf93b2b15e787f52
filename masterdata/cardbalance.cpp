#include "cardbalance.h"

#include "dbware.h"
#include "valuecheck.h"

#include <functional>

namespace md {

namespace {

// Every action that reads or moves a card's balance holds the card first: a balance moved by
// another workstation is then always seen, never lost under a card saved again meanwhile.
void holdCard(const QString& kh)
{
    dbhouse->adoacccon.lockKey(QStringLiteral("w_kxxb ") + kh);
}

void moveBalance(const QString& kh, double amount)
{
    plat::Dataset& qup = *dbhouse->qup;
    qup.close();
    qup.setSql(QStringLiteral("update w_kxxb set ye=ye+ :t0 where kh= :kh "));
    qup.setNumber(QStringLiteral("t0"), amount);
    qup.setText(QStringLiteral("kh"), kh);
    qup.execSql();
}

// A balance is a running total of amounts: what a top-up or a refuelling leaves is bounded like
// the boxes, or the booking stores nothing.
void requireBalance(const QString& kh)
{
    plat::Dataset& qcx = *dbhouse->qcx;
    qcx.close();
    qcx.setSql(QStringLiteral("select ye from w_kxxb where kh= :kh "));
    qcx.setText(QStringLiteral("kh"), kh);
    qcx.open();
    const double ye = qcx.isEmpty() ? 0.0 : qcx.asFloat(QStringLiteral("ye"));
    qcx.close();
    plat::requireAmount(ye, QStringLiteral("卡号“%1”的余额").arg(kh));
}

// Deletes the record and, only when it was still stored, moves the balance by its amount: a
// record removed twice (two workstations, one list each) must not move the balance twice.
void deleteWithBalance(const QString& table, qint64 iid, const QString& kh, double amount)
{
    plat::Transaction transaction(dbhouse->adoacccon);
    holdCard(kh);
    plat::Dataset& qup = *dbhouse->qup;
    qup.close();
    qup.setSql(QStringLiteral("delete from %1 where iid= :iid ").arg(table));
    qup.setInteger(QStringLiteral("iid"), iid);
    if (qup.execSql() > 0)
        moveBalance(kh, amount);
    transaction.commit();
}

// Stores a record and moves the balance of its card by the amount, both or neither.
void insertWithBalance(const QString& insertSql, const QString& kh, double amount,
                       const std::function<void(plat::Dataset&)>& bind)
{
    plat::Transaction transaction(dbhouse->adoacccon);
    holdCard(kh);
    plat::Dataset& qins = *dbhouse->qins;
    qins.close();
    qins.setSql(insertSql);
    bind(qins);
    qins.execSql();
    moveBalance(kh, amount);
    requireBalance(kh);
    transaction.commit();
}

} // namespace

bool SaveFuelCard(const FuelCard& card)
{
    return plat::retryOnDuplicateKey([&] {
        plat::Transaction transaction(dbhouse->adoacccon);
        holdCard(card.kh);
        plat::Dataset& qcx = *dbhouse->qcx;
        qcx.close();
        qcx.setSql(QStringLiteral("select ye from w_kxxb where kh= :kh "));
        qcx.setText(QStringLiteral("kh"), card.kh);
        qcx.open();
        const bool replaced = !qcx.isEmpty();
        const double ye = replaced && card.shownYe ? qcx.asFloat(QStringLiteral("ye")) + card.ye - *card.shownYe : card.ye;
        qcx.close();
        plat::requireAmount(ye, QStringLiteral("卡号“%1”的余额").arg(card.kh));
        if (replaced) {
            plat::Dataset& qup = *dbhouse->qup;
            qup.close();
            qup.setSql(QStringLiteral("delete from w_kxxb where kh= :kh "));
            qup.setText(QStringLiteral("kh"), card.kh);
            qup.execSql();
        }
        plat::Dataset& qins = *dbhouse->qins;
        qins.close();
        qins.setSql(QStringLiteral("insert into w_kxxb(kh,klb,ye,bzsm)") + QStringLiteral(" values(:kh,:klb,:ye,:bzsm) "));
        qins.setText(QStringLiteral("kh"), card.kh);
        qins.setText(QStringLiteral("klb"), card.klb);
        qins.setNumber(QStringLiteral("ye"), ye);
        qins.setText(QStringLiteral("bzsm"), card.bzsm);
        qins.execSql();
        transaction.commit();
        return replaced;
    });
}

void SaveTopUp(const TopUp& t)
{
    insertWithBalance(QStringLiteral("insert into w_kczb(drq,kh,klb,czje,jyzmc,bzsm)")
                          + QStringLiteral(" values(:drq,:kh,:klb,:czje,:jyzmc,:bzsm) "),
                      t.kh, t.czje, [&](plat::Dataset& qins) {
        qins.setDate(QStringLiteral("drq"), t.drq);
        qins.setText(QStringLiteral("kh"), t.kh);
        qins.setText(QStringLiteral("klb"), t.klb);
        qins.setNumber(QStringLiteral("czje"), t.czje);
        qins.setText(QStringLiteral("jyzmc"), t.jyzmc);
        qins.setText(QStringLiteral("bzsm"), t.bzsm);
    });
}

void DeleteTopUp(qint64 iid, const QString& kh, double czje)
{
    deleteWithBalance(QStringLiteral("w_kczb"), iid, kh, -czje);
}

void SaveRefuelling(const Refuelling& r)
{
    insertWithBalance(QStringLiteral("insert into w_cljyxxb(drq,cphm,sjxm,kh,klb,jygg,jyje,jysl,bzsm)")
                          + QStringLiteral(" values(:drq,:cphm,:sjxm,:kh,:klb,:jygg,:jyje,:jysl,:bzsm) "),
                      r.kh, -r.jyje, [&](plat::Dataset& qins) {
        qins.setDate(QStringLiteral("drq"), r.drq);
        qins.setText(QStringLiteral("cphm"), r.cphm);
        qins.setText(QStringLiteral("sjxm"), r.sjxm);
        qins.setText(QStringLiteral("kh"), r.kh);
        qins.setText(QStringLiteral("klb"), r.klb);
        qins.setText(QStringLiteral("jygg"), r.jygg);
        qins.setNumber(QStringLiteral("jyje"), r.jyje);
        qins.setNumber(QStringLiteral("jysl"), r.jysl);
        qins.setText(QStringLiteral("bzsm"), r.bzsm);
    });
}

void DeleteRefuelling(qint64 iid, const QString& kh, double jyje)
{
    deleteWithBalance(QStringLiteral("w_cljyxxb"), iid, kh, jyje);
}

} // namespace md
