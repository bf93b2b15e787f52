#pragma once
#include "editdialog.h"

// Lets the clerk enter a new arrival address or change a stored one.
class TFormxzjsaddr : public md::ReferenceEditDialog {
    Q_OBJECT
public:
    explicit TFormxzjsaddr(QWidget* owner = nullptr);
    static md::EditDialogConfig layout();
};
