#pragma once
#include "editdialog.h"

// Lets the clerk enter arrival addresses one after the other; an address already stored is refused.
class TFormxzjsaddr : public forms::ReferenceEditDialog {
    Q_OBJECT
public:
    explicit TFormxzjsaddr(QWidget* owner = nullptr);
    static forms::EditDialogConfig layout();
};
