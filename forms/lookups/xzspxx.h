#pragma once
#include "editdialog.h"

// Lets the clerk enter materials one after the other; a name already stored is refused.
class Tformxzspxx : public forms::ReferenceEditDialog {
    Q_OBJECT
public:
    explicit Tformxzspxx(QWidget* owner = nullptr);
    static forms::EditDialogConfig layout();
};
