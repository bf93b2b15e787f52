#pragma once
#include "editdialog.h"

// Lets the clerk enter a new loading address or change a stored one.
class TFormxzksdz : public md::ReferenceEditDialog {
    Q_OBJECT
public:
    explicit TFormxzksdz(QWidget* owner = nullptr);
    static md::EditDialogConfig layout();
};
