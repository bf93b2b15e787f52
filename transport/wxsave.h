#pragma once
#include "doctable.h"
#include "editbuffer.h"

#include <QDate>
#include <QString>

// Repair orders: the parts buffer of the editor, and storing and loading an order with its parts
// lines, each in one transaction.

// The stored columns of a repair order's parts line (w_wxmxb, on the server and as the editor's
// local buffer), with the buffer's columns.
const forms::DocTable& RepairLineTable();
// The buffer of the repair editor: local w_wxmxb, 30 blank rows without a number, the eight shown
// columns; amount = quantity × unit price at every post, unrounded, an empty value counting 0.
plat::BufferConfig RepairPartsBuffer();
void qwxmxbdBeforePost(plat::BufferRecord& row);
// The sum of the buffer's amounts (0 for none).
double BufferPartsTotal();

// The head of a repair order as the editor holds it, already converted.
struct RepairHead {
    QDate drq;
    QString cphm, wxcmc, wxxm, bzsm;
    double gsje = 0, pjje = 0, hjje = 0;
    QString djh;
    // A window opened by 修改维修 replaces its stored order; any other never replaces one.
    bool modifying = false;
};

// Stores the order with the buffer's parts lines that have a part name and an amount (the others
// are dropped from the buffer first), in one server transaction: a modification replaces head and
// lines by the number; a new order whose number is already stored takes the next one. Returns the
// number stored. Nothing is written when anything fails (plat::DbError).
QString SaveRepair(const RepairHead& head);

// The head of the current row of a list of stored repair orders.
RepairHead StoredRepairHead(const plat::Dataset& heads);

// Fills the buffer with exactly the stored lines of the order (empty numbers as 0), in entry order.
void LoadRepairLines(const QString& djh);

// Deletes the order and its lines in one server transaction.
void DeleteRepair(const QString& djh);
