#pragma once
#include "editdialog.h"

// Lets the clerk enter a new charge item or change a stored one.
class TFormxzsfxm : public md::ReferenceEditDialog {
    Q_OBJECT
public:
    explicit TFormxzsfxm(QWidget* owner = nullptr);
    static md::EditDialogConfig layout();
};
