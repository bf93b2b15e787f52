#pragma once
#include "editdialog.h"

// Lets the clerk enter a new customer or change a stored one.
class TFormxzkhzl : public forms::ReferenceEditDialog {
    Q_OBJECT
public:
    explicit TFormxzkhzl(QWidget* owner = nullptr);
    static forms::EditDialogConfig layout();
};
