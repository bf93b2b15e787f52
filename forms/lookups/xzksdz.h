#pragma once
#include "editdialog.h"

// Lets the clerk enter loading addresses one after the other; an address already stored is refused.
class TFormxzksdz : public forms::ReferenceEditDialog {
    Q_OBJECT
public:
    explicit TFormxzksdz(QWidget* owner = nullptr);
    static forms::EditDialogConfig layout();
};
