#pragma once
#include "reporttemplate.h"

#include <QRectF>
#include <QString>

namespace plat {

// How a text is printed in its cell so that none of it is cut: as it stands when it fits, else
// wrapped onto more lines, else in a smaller size down to minimumFontSize (on one line or
// wrapped), else wrapped in a cell grown to the height returned: in its own size, or in
// grownSize where that is given (a band that would not fit on a page grows less).
struct TextFit {
    double fontSize = 0;   // pt
    int wrapFlags = 0;     // Qt::TextWordWrap, or Qt::TextWrapAnywhere for a word wider than the cell
    double height = 0;     // mm the cell needs; more than its own height only when it must grow
};

constexpr double minimumFontSize = 7; // pt; a smaller font is never shrunk

// Space lost on either side of a cell's text, in mm (the painter keeps it free too).
constexpr double reportTextInset = 0.6;

// alignment: the cell's Qt alignment flags.
TextFit fitReportText(const QString& text, const ReportFont& font, const QSizeF& cell, int alignment, double grownSize = 0);

} // namespace plat
