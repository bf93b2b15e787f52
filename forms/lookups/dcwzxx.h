#pragma once
#include "lookupdialog.h"

// Lets the clerk pick the goods carried from the rows the calling window found, or search again.
class TFormdcwzxx : public forms::LookupDialog {
    Q_OBJECT
public:
    // dataset: the one the caller filled; nullptr: qty.
    explicit TFormdcwzxx(QWidget* owner, plat::Dataset* dataset = nullptr);
    static forms::LookupConfig layout();
};
