#pragma once
#include "editdialog.h"

// Lets the clerk enter a new external fleet vehicle or change a stored one.
class TFormxzwdcl : public md::ReferenceEditDialog {
    Q_OBJECT
public:
    explicit TFormxzwdcl(QWidget* owner = nullptr);
    static md::EditDialogConfig layout();
};
