#pragma once
// Reads written workbooks back for the tests: BIFF2 sheets record by record, Excel 97-2003
// workbooks through the import's reader.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>

struct XlsRecord {
    quint16 id;
    QByteArray body;
};

// A cell as read back: its record kind ("INTEGER", "NUMBER", "LABEL", "TEXT") and value.
struct XlsCell {
    QString kind;
    QVariant value;
    bool operator==(const XlsCell& o) const { return kind == o.kind && value == o.value; }
};
using XlsCells = QMap<QPair<int, int>, XlsCell>;

QList<XlsRecord> readBiff2Records(const QString& path);
// The cells of a BIFF2 sheet; LABEL texts decoded from code page 936.
XlsCells biff2Cells(const QList<XlsRecord>& records);

// The cells of a BIFF8 workbook stream, read record by record: the shared strings with their
// CONTINUE records, LABELSST and NUMBER cells (texts as "TEXT", numbers as "NUMBER").
XlsCells biff8StreamCells(const QByteArray& stream);

// The first sheet of a workbook through the import's reader (numbers as "NUMBER", texts and
// dates as "TEXT"), with its dimensions; an empty map and rows = -1 when it cannot be read.
XlsCells workbookCells(const QString& path, int* rows = nullptr, int* columns = nullptr);

// Every sheet of an Excel 97-2003 workbook file, read record by record after the positions its
// sheet list gives: the names in order and each sheet's cells (as biff8StreamCells reads them).
struct XlsSheet {
    QString name;
    XlsCells cells;
};
QList<XlsSheet> workbookSheets(const QString& path);
