#pragma once
#include "importdialog.h"

// Lets the clerk import drivers from a workbook.
class TFormdrjsy : public md::ReferenceImportDialog {
    Q_OBJECT
public:
    explicit TFormdrjsy(QWidget* owner = nullptr);
};
