#pragma once
#include "editdialog.h"

// Lets the clerk enter loading addresses one after the other; an address already stored is refused.
class TFormxzksdz : public md::ReferenceEditDialog {
    Q_OBJECT
public:
    explicit TFormxzksdz(QWidget* owner = nullptr);
    static md::EditDialogConfig layout();
};
