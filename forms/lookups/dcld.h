#pragma once
#include "lookupdialog.h"

// Lets the clerk pick a vehicle, own or of the external fleet, from the rows the calling window
// found, or search again by plate.
class TFormdcld : public forms::LookupDialog {
    Q_OBJECT
public:
    // dataset: qty or qdcty, as the caller filled it; ownVehicles: which table the own search
    // reads (w_clxxb or w_wdclxxb).
    TFormdcld(QWidget* owner, plat::Dataset* dataset, bool ownVehicles);
    static forms::LookupConfig layout(bool ownVehicles);
    bool ownVehicles() const { return m_own; }

private:
    bool m_own;
};
