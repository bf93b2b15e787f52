#pragma once
#include "valuecache.h"

#include <QString>

// The program's own writer of Excel 2.1 (BIFF2) sheets, one open file at a time per handle:
// create, write cells, close. Texts are stored in code page 936.
struct XlsFile;

// Creates (or replaces without asking) the file and writes the start of a sheet: its code page
// (936) and the 21 standard number formats. A file that cannot be created raises std::runtime_error.
XlsFile* XlsCreate(const QString& fileName);
void XlsWriteFormat(XlsFile* file, const QString& format);
// Rows and columns count from 0. An INTEGER cell holds 0..65535; the value keeps its low 16 bits.
void XlsWriteInteger(XlsFile* file, int row, int column, int value);
void XlsWriteNumber(XlsFile* file, int row, int column, double value);
// At most 255 bytes of text; a longer text is cut before the character that does not fit, and a
// character outside code page 936 is written as "?" (XlsLabelsNotWhole counts such labels).
void XlsWriteLabel(XlsFile* file, int row, int column, QStringView text);
inline void XlsWriteLabel(XlsFile* file, int row, int column, const QString& text)
{
    XlsWriteLabel(file, row, column, QStringView(text));
}
// A label kept in the file, to be written again without being converted again: the text's
// code page 936 bytes (at most 255), kept and written once by XlsWriteKeptLabel(text), then
// written by its place.
quint32 XlsWriteKeptLabel(XlsFile* file, int row, int column, QStringView text);
void XlsWriteKeptLabel(XlsFile* file, int row, int column, quint32 kept);
// The same for a text the caller keeps once under a number of its own (0 and up, one numbering
// per file, such as a dataset's shared texts): textOf() gives the text and is asked only the
// first time a number comes; its bytes are then reused. A key below 0 asks every time.
// XlsWriteKeyedLabel writes the label kept under the key, or nothing and false when none is.
bool XlsWriteKeyedLabel(XlsFile* file, int row, int column, int key);
void XlsKeepLabel(XlsFile* file, int key, quint32 kept);
template <typename TextOf>
void XlsWriteLabel(XlsFile* file, int row, int column, int key, TextOf&& textOf)
{
    if (key < 0)
        XlsWriteLabel(file, row, column, QStringView(textOf()));
    else if (!XlsWriteKeyedLabel(file, row, column, key))
        XlsKeepLabel(file, key, XlsWriteKeptLabel(file, row, column, QStringView(textOf())));
}
// The labels of one column found again by a value of the caller's (a number's or a date's
// stored bits): a value met lately reuses its bytes without textOf() being asked again. One
// per column, as a value may show otherwise in another.
using XlsValueLabels = plat::ValueCache<quint32>;
template <typename TextOf>
void XlsWriteValueLabel(XlsFile* file, int row, int column, XlsValueLabels& labels, quint64 value, TextOf&& textOf)
{
    if (const quint32* kept = labels.find(value))
        XlsWriteKeptLabel(file, row, column, *kept);
    else
        labels.remember(value, XlsWriteKeptLabel(file, row, column, QStringView(textOf())));
}
// The labels written so far that could not hold their text whole (cut at 255 bytes, or with a
// character outside code page 936), and where the first of them stands.
struct XlsCutLabels {
    int count = 0;
    int row = -1;
    int column = -1;
};
XlsCutLabels XlsLabelsNotWhole(const XlsFile* file);
// Ends the sheet and closes the file. A failed write anywhere raises std::runtime_error here and
// removes the file, so a cut-off file is never reported as exported nor left behind.
void XlsClose(XlsFile* file);
