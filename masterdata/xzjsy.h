#pragma once
#include "editdialog.h"

// Lets the clerk enter a new driver or change a stored one.
class TFormxzjsy : public forms::ReferenceEditDialog {
    Q_OBJECT
public:
    explicit TFormxzjsy(QWidget* owner = nullptr);
    static forms::EditDialogConfig layout();
};
