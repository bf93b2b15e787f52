#pragma once
#include "editbuffer.h"

// The transport lines of one whole trip as the order editor edits them: the buffer's columns and
// the formulas that derive freight, income, expense, profit and outstanding amount each time a
// line is posted.

// The line formulas, run on every post of a buffer row. NULL reads as 0; money is rounded with
// halves to even.
void qysmxbdBeforePost(plat::BufferRecord& row);

// The buffer of the editor: local w_ysmxb, 30 blank rows carrying the whole-trip number, the 25
// shown columns with their editors.
plat::BufferConfig TransportLineBuffer();
// Grid columns that open a lookup or dialog from their ellipsis button.
enum TransportLineColumn {
    ColCustomer = 1,
    ColVehicle = 2,
    ColLoadingPlace = 3,
    ColUnloadingPlace = 4,
    ColDepartureDate = 5,
    ColGoods = 8,
    ColExpenseItems = 19,
    ColReceived = 20,
};

// The sum of the buffer's income (zsrje), as the status bar shows it.
double BufferIncomeTotal();
