#pragma once
#include "editdialog.h"

// Lets the clerk enter a new repair shop or change a stored one.
class TFormxzwxc : public md::ReferenceEditDialog {
    Q_OBJECT
public:
    explicit TFormxzwxc(QWidget* owner = nullptr);
    static md::EditDialogConfig layout();
};
