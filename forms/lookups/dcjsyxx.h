#pragma once
#include "lookupdialog.h"

// Lets the clerk pick a driver from the rows the calling window found, or search again.
class TFormdcjsyxx : public forms::LookupDialog {
    Q_OBJECT
public:
    // dataset: the one the caller filled; nullptr: qty.
    explicit TFormdcjsyxx(QWidget* owner, plat::Dataset* dataset = nullptr);
    static forms::LookupConfig layout();
};
