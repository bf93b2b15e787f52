#pragma once
#include "editdialog.h"

// Lets the clerk enter a new parts supplier or change a stored one.
class TFormxzgys : public md::ReferenceEditDialog {
    Q_OBJECT
public:
    explicit TFormxzgys(QWidget* owner = nullptr);
    static md::EditDialogConfig layout();
};
