#pragma once
#include "lookupdialog.h"

// Lets the clerk pick a loading or unloading place from the rows the calling window found, or search again.
class TFormdcdzxx : public forms::LookupDialog {
    Q_OBJECT
public:
    // dataset: the one the caller filled; nullptr: qty.
    explicit TFormdcdzxx(QWidget* owner, plat::Dataset* dataset = nullptr);
    static forms::LookupConfig layout();
};
