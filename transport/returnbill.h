#pragma once
#include "doctable.h"
#include "editbuffer.h"

#include <QDate>
#include <optional>
#include <QString>

// Return registrations of dispatch orders: the goods-line buffer (local w_yswzb), the save of a
// registration with its lines, the load of a stored one and the return bill's print tables.

// A registration's head as the window holds it, every value converted.
struct ReturnHead {
    QDate drq;   // ticket date
    QString cphm, sjxm;
    QDate pcdrq; // dispatch date
    QString ksaddr, jsaddr, khmc, bmmc;
    double sjsl = 0, ysdj = 0, wddj = 0, jsje = 0, wdje = 0, sjgz = 0;
    QString tddjh, zdtddjh, pcdjh, bzsm, sscd, pclb;
};

// The line formula, run on every post of a buffer row: sjsl := sl × xs, NULL reading as 0,
// stored unrounded.
void qsplsbBeforePost(plat::BufferRecord& row);

// The stored columns of a registration's goods line (w_hcmxb), the six the window's buffer
// shows among them; the buffer, the stored lines and the print lines share those six.
const forms::DocTable& ReturnGoodsTable();
// The buffer of the window: local w_yswzb, 15 blank rows without a document number, the six
// shown columns.
plat::BufferConfig ReturnGoodsBuffer();

// The sum of the buffer's actual tonnage; 0 for an empty buffer or all-empty tonnages.
double BufferActualTonnage();

// Drops the buffer rows that are not stored as lines: no goods name, or no actual tonnage.
void DropUnstoredGoodsLines();

// Stores the head (updated in place when the dispatch order has a registration, inserted
// otherwise), replaces its lines by the buffer's rows and marks the dispatch order as returned,
// in one server transaction. A window opened for a new registration whose dispatch order was
// registered meanwhile elsewhere stores nothing and raises plat::UserError. Returns whether
// the registration existed.
bool SaveReturn(const ReturnHead& head, bool openedExisting);

// The stored registration of a dispatch order, when there is one.
std::optional<ReturnHead> StoredReturn(const QString& pcdjh);
// Fills the buffer with exactly the stored lines of the registration, in entry order (an empty
// number as 0), in one local transaction.
void LoadReturnLines(const QString& zdtddjh);

// Fills the print tables of the return bill in one local transaction: tb_mxb with every buffer
// row that has a goods name, tb_khb with one head row when the buffer has rows, with the
// customer's address and phone, the company's name, phone and address and the operator.
void WriteReturnPrint(const ReturnHead& head);
