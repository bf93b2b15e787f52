#pragma once
#include "lookupdialog.h"

// Lets the clerk pick a customer from the rows the calling window found, or search again.
class TFormdckh : public forms::LookupDialog {
    Q_OBJECT
public:
    // dataset: the one the caller filled; nullptr: qdckh.
    explicit TFormdckh(QWidget* owner, plat::Dataset* dataset = nullptr);
    static forms::LookupConfig layout();
};
