#pragma once
#include "importdialog.h"

// Lets the clerk import external fleet vehicles from a workbook.
class TFormdrwdcl : public md::ReferenceImportDialog {
    Q_OBJECT
public:
    explicit TFormdrwdcl(QWidget* owner = nullptr);
};
