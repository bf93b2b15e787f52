#pragma once
#include "lookupdialog.h"

// Lets the clerk pick a fuel card from the rows the calling window found, or search again.
class TFormdckxx : public forms::LookupDialog {
    Q_OBJECT
public:
    // dataset: the one the caller filled; nullptr: qdckh.
    explicit TFormdckxx(QWidget* owner, plat::Dataset* dataset = nullptr);
    static forms::LookupConfig layout();
};
