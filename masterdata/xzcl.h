#pragma once
#include "editdialog.h"

// Lets the clerk enter a new own vehicle or change a stored one.
class TFormxzcl : public md::ReferenceEditDialog {
    Q_OBJECT
public:
    explicit TFormxzcl(QWidget* owner = nullptr);
    static md::EditDialogConfig layout();
};
