#pragma once
#include "editdialog.h"

// Lets the clerk enter a new gas station or change a stored one.
class TFormxzjyz : public forms::ReferenceEditDialog {
    Q_OBJECT
public:
    explicit TFormxzjyz(QWidget* owner = nullptr);
    static forms::EditDialogConfig layout();
};
