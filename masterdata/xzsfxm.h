#pragma once
#include "editdialog.h"

// Lets the clerk enter charge items one after the other; a name already stored is entered anew.
class TFormxzsfxm : public forms::ReferenceEditDialog {
    Q_OBJECT
public:
    explicit TFormxzsfxm(QWidget* owner = nullptr);
    static forms::EditDialogConfig layout();
};
