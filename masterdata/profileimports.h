#pragma once
#include "sheetimport.h"

namespace md {

// The row statements of the goods and customer imports: the workbook's headings stand in its
// first row, the data below them, the key in its first column.
SheetImport goodsImport();    // jf_spmcb with one jf_kcb stock row per goods row
SheetImport customerImport(); // jf_khzlb, each new profile with a fresh customer number

// The birthday stored for the text of a customer row's birthday cell: month and day "MM-DD"
// of a date (a date cell or a typed yyyy-m-d); otherwise characters 5-6 and 7-8 of the text
// joined by "-" (YYYYMMDD gives MM-DD); empty for an empty cell.
QString birthdayText(const plat::XlsReader::Cell& cell);

} // namespace md
