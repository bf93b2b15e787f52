#pragma once
#include "editdialog.h"

// Lets the clerk enter a new repair shop or change a stored one.
class TFormxzwxc : public forms::ReferenceEditDialog {
    Q_OBJECT
public:
    explicit TFormxzwxc(QWidget* owner = nullptr);
    static forms::EditDialogConfig layout();
};
