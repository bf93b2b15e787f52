#pragma once
#include "testsystem.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

using Cells = QList<QVariant>; // QString: a text cell, double: a number cell, invalid: empty

// A fresh installation, and workbooks written by our own writer into its program folder.
class WorkbookTest : public ::testing::Test {
protected:
    TestSystem sys;

    // Writes the rows (row 0 first) into a workbook in the program folder.
    QString workbook(const QString& name, const QList<Cells>& rows);
};
