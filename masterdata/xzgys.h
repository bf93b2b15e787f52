#pragma once
#include "editdialog.h"

// Lets the clerk enter a new parts supplier or change a stored one.
class TFormxzgys : public forms::ReferenceEditDialog {
    Q_OBJECT
public:
    explicit TFormxzgys(QWidget* owner = nullptr);
    static forms::EditDialogConfig layout();
};
