#pragma once
#include "doctable.h"
#include "editbuffer.h"

// The transport lines of one whole trip: every stored column of a line and of its order's head,
// declared once, and the line buffer of the order editor with the formulas that derive freight,
// income, expense, profit and outstanding amount each time a line is posted.

// The stored columns of a trip line (w_ysmxb, on the server and as the editor's local buffer):
// how each is stored, how the lists show it and how the editor's buffer offers it.
const forms::DocTable& TripLineTable();
// The stored columns of an order's head (w_yshzb).
const forms::DocTable& TripHeadTable();

// The line formulas, run on every post of a buffer row. NULL reads as 0; money is rounded with
// halves to even.
void qysmxbdBeforePost(plat::BufferRecord& row);

// The buffer of the editor: local w_ysmxb, 30 blank rows carrying the whole-trip number, the
// line columns the clerk sees with their editors.
plat::BufferConfig TransportLineBuffer();

// The sum of the buffer's income (zsrje), as the status bar shows it.
double BufferIncomeTotal();
