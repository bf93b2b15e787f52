#pragma once
#include "editdialog.h"

// Lets the clerk enter a new material or change a stored one.
class Tformxzspxx : public md::ReferenceEditDialog {
    Q_OBJECT
public:
    explicit Tformxzspxx(QWidget* owner = nullptr);
    static md::EditDialogConfig layout();
};
