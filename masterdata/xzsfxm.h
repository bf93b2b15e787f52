#pragma once
#include "editdialog.h"

// Lets the clerk enter charge items one after the other; a name already stored is entered anew.
class TFormxzsfxm : public md::ReferenceEditDialog {
    Q_OBJECT
public:
    explicit TFormxzsfxm(QWidget* owner = nullptr);
    static md::EditDialogConfig layout();
};
