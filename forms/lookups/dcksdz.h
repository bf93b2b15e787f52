#pragma once
#include "lookupdialog.h"

// Lets the clerk pick a start address from the rows the calling window found, or search again.
class TFormdcksdz : public forms::LookupDialog {
    Q_OBJECT
public:
    // dataset: the one the caller filled; nullptr: qty.
    explicit TFormdcksdz(QWidget* owner, plat::Dataset* dataset = nullptr);
    static forms::LookupConfig layout();
};
