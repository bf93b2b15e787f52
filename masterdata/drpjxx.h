#pragma once
#include "importdialog.h"

// Lets the clerk import parts with their prices from a workbook.
class TFormdrpjxx : public md::ReferenceImportDialog {
    Q_OBJECT
public:
    explicit TFormdrpjxx(QWidget* owner = nullptr);
};
