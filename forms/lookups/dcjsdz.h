#pragma once
#include "lookupdialog.h"

// Lets the clerk pick an arrival address from the rows the calling window found, or search again.
class TFormdcjsdz : public forms::LookupDialog {
    Q_OBJECT
public:
    // dataset: the one the caller filled; nullptr: qty.
    explicit TFormdcjsdz(QWidget* owner, plat::Dataset* dataset = nullptr);
    static forms::LookupConfig layout();
};
