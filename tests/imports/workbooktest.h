#pragma once
#include "testsystem.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

// A cell as Excel stores it beyond a plain value: a formula beside the result Excel computed
// for it (a number, a text, a truth value, an error), or an error value in the cell itself.
struct StoredCell {
    enum Kind { NumberFormula, TextFormula, TruthFormula, ErrorFormula, ErrorValue } kind = NumberFormula;
    double number = 0;
    QString text;
};
Q_DECLARE_METATYPE(StoredCell)

inline QVariant numberFormula(double v) { return QVariant::fromValue(StoredCell{StoredCell::NumberFormula, v, {}}); }
inline QVariant textFormula(const QString& t) { return QVariant::fromValue(StoredCell{StoredCell::TextFormula, 0, t}); }
inline QVariant truthFormula(bool v) { return QVariant::fromValue(StoredCell{StoredCell::TruthFormula, v ? 1.0 : 0.0, {}}); }
inline QVariant errorFormula() { return QVariant::fromValue(StoredCell{StoredCell::ErrorFormula, 0, {}}); }
inline QVariant errorValue() { return QVariant::fromValue(StoredCell{StoredCell::ErrorValue, 0, {}}); }

// QString: a text cell, double: a number cell, StoredCell: see above, invalid: empty
using Cells = QList<QVariant>;

// Writes the rows (row 0 first) into an Excel 97-2003 workbook at path.
void writeWorkbook(const QString& path, const QList<Cells>& rows);

// A fresh installation, and workbooks written by our own writer into its program folder.
class WorkbookTest : public ::testing::Test {
protected:
    TestSystem sys;

    // Writes the rows (row 0 first) into a workbook in the program folder.
    QString workbook(const QString& name, const QList<Cells>& rows);
};
