#pragma once
#include "connection.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// New document numbers: prefix, today's date as yymmdd, the operator's identifier and a
// running number, one more than the largest stored number of that base. A number is not
// reserved: two calls before a save return the same number.
QString NextZHNumber(); // whole-trip number, w_yshzb.zdjh
QString NextYSNumber(); // transport order, w_yshzb.djh
QString NextFPNumber(); // invoice, cl_fpb.djh
QString NextCWNumber(); // receipt or payment, dd_hkb.zddh
QString NextWXNumber(); // repair order, w_wxhzb.djh
QString NextTDNumber(); // return registration, w_hchzb.zdtddjh
QString NextPCNumber(); // dispatch order, w_pcb.djh
// Numbers for count documents of one save (the lines of a whole trip, their receipts): drawn
// once, then counted on. A base too full for all of them is refused.
QStringList NextYSNumbers(int count);
QStringList NextCWNumbers(int count);
// The numbers of one save of a whole trip, drawn together: the bases locked by one statement
// and their largest numbers read by one more, as NextYSNumbers, NextCWNumbers and NextZHNumber
// draw them. trip is the proposed whole-trip number, or the next one when the proposed one is
// stored already (none proposed: none checked, trip empty).
struct TripNumbers {
    QStringList orders;
    QStringList receipts;
    QString trip;
};
TripNumbers NextTripNumbers(int orders, int receipts, const std::optional<QString>& proposedTrip);
// Imported customers, jf_khzlb.djh: the year and seven digits, counted per year.
QString NextCustomerNumber();
// Numbers for count customers of one import: drawn once, then counted on (the import's
// transaction holds them). A base too full for all of them is refused.
QStringList NextCustomerNumbers(int count);

// Stores a new document under a fresh number: store(number) runs inside a savepoint of the
// connection's transaction; when another workstation stored the same number meanwhile (a
// unique violation), the next number is drawn and the store runs again. Returns the number
// that was stored. A full numbering base or any other error ends the save.
QString StoreWithNewNumber(plat::Connection& connection, const std::function<QString()>& draw,
                           const std::function<void(const QString& number)>& store);
// The same for documents stored together: draw() gives one number per document.
QStringList StoreWithNewNumbers(plat::Connection& connection, const std::function<QStringList()>& draw,
                                const std::function<void(const QStringList& numbers)>& store);
