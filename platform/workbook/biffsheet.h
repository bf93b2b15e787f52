#pragma once
#include "xlsreader.h"

#include <QByteArray>

#include <vector>

namespace plat::biff {

// A cell of the sheet where the workbook stores it; cells come in the order of their records.
struct PlacedCell {
    int row;
    int column;
    XlsReader::Cell cell;
};

enum class Outcome {
    Read,          // the first worksheet was read
    NotWorkbook,   // the bytes are no BIFF workbook stream at all
    Encrypted,     // the workbook is encrypted with a password of its own, not Excel's default one
    NoWorksheet,   // the workbook holds no worksheet
    Damaged,       // the records contradict themselves or end before they should
    Unsupported,   // an Excel 4.0 workbook (several sheets in one BIFF4 stream)
};

struct FirstSheet {
    Outcome outcome = Outcome::NotWorkbook;
    std::vector<PlacedCell> cells;
};

// Reads the first worksheet of a workbook stream: BIFF8 (Excel 97-2003), BIFF5/7 (Excel 5.0
// and 95, texts in the workbook's code page) or a single BIFF2-4 sheet (Excel 2.1 to 4.0).
// Every length and position in the stream is checked before it is used, so that any bytes at
// all give an outcome and never read outside the stream.
FirstSheet readFirstSheet(const QByteArray& stream);

} // namespace plat::biff
