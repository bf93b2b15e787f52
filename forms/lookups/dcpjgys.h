#pragma once
#include "lookupdialog.h"

// Lets the clerk pick a parts supplier from the rows the calling window found, or search again.
class TFormdcpjgys : public forms::LookupDialog {
    Q_OBJECT
public:
    // dataset: the one the caller filled; nullptr: qty.
    explicit TFormdcpjgys(QWidget* owner, plat::Dataset* dataset = nullptr);
    static forms::LookupConfig layout();
};
