#pragma once
#include "editdialog.h"

// Lets the clerk enter a new own vehicle or change a stored one.
class TFormxzcl : public forms::ReferenceEditDialog {
    Q_OBJECT
public:
    explicit TFormxzcl(QWidget* owner = nullptr);
    static forms::EditDialogConfig layout();
};
