#pragma once
#include <QDate>
#include <QString>

// A dispatch order as the entry dialog holds it, every value converted.
struct DispatchOrder {
    QDate drq;
    QString djh;
    QString cclx, cphm, sscd, pclb, sjxm, ksaddr, jsaddr, khmc, bmmc;
    double ysdj = 0;
    double wddj = 0;
    QString bzsm;
};

// Stores a new dispatch order in one server transaction, with sfhc "否". A number another
// dialog stored meanwhile gives way to the next one: a new order never replaces a stored one.
// Returns the number stored.
QString InsertDispatchOrder(const DispatchOrder& order);
// Rewrites the stored order of that number in one transaction, keeping its iid and sfhc; an
// order deleted meanwhile is stored again under its number.
void UpdateDispatchOrder(const DispatchOrder& order);
// Deletes the order with its return registration (head and lines), all or nothing.
void DeleteDispatchOrder(qint64 iid, const QString& djh);
// Fills the local print table w_pcbdy with exactly this one row (sfhc "否", the company name and
// the operator as handler), all or nothing.
void WriteDispatchPrint(const DispatchOrder& order);
