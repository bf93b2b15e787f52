#pragma once
#include "editdialog.h"

// Lets the clerk enter a new external fleet vehicle or change a stored one.
class TFormxzwdcl : public forms::ReferenceEditDialog {
    Q_OBJECT
public:
    explicit TFormxzwdcl(QWidget* owner = nullptr);
    static forms::EditDialogConfig layout();
};
