#pragma once
#include <QString>

#include <memory>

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
// At most 255 bytes of text; a longer text is cut before the character that does not fit.
void XlsWriteLabel(XlsFile* file, int row, int column, QStringView text);
inline void XlsWriteLabel(XlsFile* file, int row, int column, const QString& text)
{
    XlsWriteLabel(file, row, column, QStringView(text));
}
// The same for a text the caller keeps once under a number of its own (0 and up, one numbering
// per file, such as a dataset's shared texts): textOf() gives the text and is asked only the
// first time a number comes; its bytes are then reused. A key below 0 asks every time.
bool XlsWriteKnownLabel(XlsFile* file, int row, int column, int key);
void XlsWriteKeyedLabel(XlsFile* file, int row, int column, int key, QStringView text);
template <typename TextOf>
void XlsWriteLabel(XlsFile* file, int row, int column, int key, TextOf&& textOf)
{
    if (key < 0)
        XlsWriteLabel(file, row, column, QStringView(textOf()));
    else if (!XlsWriteKnownLabel(file, row, column, key))
        XlsWriteKeyedLabel(file, row, column, key, textOf());
}
// The labels of one column found again by a value of the caller's (a number's or a date's
// stored bits): a value met lately reuses its bytes without textOf() being asked again. One
// per column, as a value may show otherwise in another.
class XlsValueLabels {
public:
    XlsValueLabels();
    ~XlsValueLabels();
    XlsValueLabels(XlsValueLabels&&) noexcept;

private:
    friend bool XlsWriteKnownValueLabel(XlsFile*, int, int, XlsValueLabels&, quint64);
    friend void XlsWriteNewValueLabel(XlsFile*, int, int, XlsValueLabels&, quint64, QStringView);
public:
    struct Entry;

private:
    std::unique_ptr<Entry[]> m_entries;
};
bool XlsWriteKnownValueLabel(XlsFile* file, int row, int column, XlsValueLabels& labels, quint64 value);
void XlsWriteNewValueLabel(XlsFile* file, int row, int column, XlsValueLabels& labels, quint64 value, QStringView text);
template <typename TextOf>
void XlsWriteValueLabel(XlsFile* file, int row, int column, XlsValueLabels& labels, quint64 value, TextOf&& textOf)
{
    if (!XlsWriteKnownValueLabel(file, row, column, labels, value))
        XlsWriteNewValueLabel(file, row, column, labels, value, textOf());
}
// Ends the sheet and closes the file. A failed write anywhere raises std::runtime_error here and
// removes the file, so a cut-off file is never reported as exported nor left behind.
void XlsClose(XlsFile* file);
