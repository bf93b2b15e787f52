#pragma once
#include "lookupdialog.h"

// Lets the clerk pick a repair shop from the rows the calling window found, or search again.
class TFormdcwxc : public forms::LookupDialog {
    Q_OBJECT
public:
    // dataset: the one the caller filled; nullptr: qty.
    explicit TFormdcwxc(QWidget* owner, plat::Dataset* dataset = nullptr);
    static forms::LookupConfig layout();
};
