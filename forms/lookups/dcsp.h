#pragma once
#include "lookupdialog.h"

// Lets the clerk pick a part from the rows the calling window found, or search again.
class TFormdcsp : public forms::LookupDialog {
    Q_OBJECT
public:
    // dataset: the one the caller filled; nullptr: qdcsp.
    explicit TFormdcsp(QWidget* owner, plat::Dataset* dataset = nullptr);
    static forms::LookupConfig layout();
};
