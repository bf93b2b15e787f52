#pragma once
// Shared pieces of the report tests: the shipped templates and print-table rows.
#include "reportpages.h"
#include "reporttemplate.h"
#include "testsystem.h"

#include <QString>
#include <QStringList>

// The shipped template of that name (sdg.rmf, sdghc.rmf), as the build installs it.
QString shippedTemplate(const QString& name);
plat::ReportTemplate loadShipped(const QString& name);

// A return bill in the print tables: one head (zdjh NULL, as the print writes it) and lines
// goods 1..lines, their zdjh alternating between NULL and ''.
void writeReturnBill(TestSystem& system, int lines);


// The texts drawn on a prepared page, in drawing order.
QStringList textsOf(const plat::PreparedReport& r, int page);

// The text of a PDF as pdftotext (poppler) extracts it: laid out as on the page, or in the
// order it was drawn; empty when it cannot be read.
QString pdfText(const QString& path, bool asLaidOut);

// Whether every text of a prepared page lies whole inside its cell, as drawn on a device of that
// resolution.
bool textsFitTheirCells(const plat::PreparedReport& r, int page, double dpi, QString* firstCut);
