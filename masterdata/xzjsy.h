#pragma once
#include "editdialog.h"

// Lets the clerk enter a new driver or change a stored one.
class TFormxzjsy : public md::ReferenceEditDialog {
    Q_OBJECT
public:
    explicit TFormxzjsy(QWidget* owner = nullptr);
    static md::EditDialogConfig layout();
};
