#pragma once
#include "lookupdialog.h"

// Lets the clerk pick a gas station from the rows the calling window found, or search again.
class TFormdcjyzxx : public forms::LookupDialog {
    Q_OBJECT
public:
    // dataset: the one the caller filled; nullptr: qty.
    explicit TFormdcjyzxx(QWidget* owner, plat::Dataset* dataset = nullptr);
    static forms::LookupConfig layout();
};
