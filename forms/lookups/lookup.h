#pragma once
#include "lookupcall.h"
#include "lookupdialog.h"

#include <optional>

namespace forms {

// The lookup dialogs a window can open to pick a reference row.
enum class Lookup {
    LoadingPlace,   // TFormdcdzxx: loading or unloading place (w_ksaddrb)
    Goods,          // TFormdcwzxx: goods carried (w_spmcb)
    Vehicle,        // TFormdcld: own (w_clxxb) or external fleet (w_wdclxxb) vehicle
    Customer,       // TFormdckh (w_khmcb)
    Part,           // TFormdcsp (jf_spmcbd)
    Driver,         // TFormdcjsyxx (w_jsyb)
    StartAddress,   // TFormdcksdz (w_ksaddrb)
    ArrivalAddress, // TFormdcjsdz (w_jsaddrb)
    FuelCard,       // TFormdckxx (w_kxxb)
    RepairShop,     // TFormdcwxc (w_wxcmcb)
    PartsSupplier,  // TFormdcpjgys (w_gysmcb)
    GasStation,     // TFormdcjyzxx (w_jyzmcb)
};

// One pick of a master-data lookup: the lookup, the typed text, the fields to copy back, and the
// call's options (LookupCall). The vehicle callers name their dataset, qty or qdcty.
struct LookupRequest : LookupCall {
    LookupRequest() = default;
    LookupRequest(Lookup lookup, const QString& text, const QStringList& fields) : lookup(lookup)
    {
        this->text = text;
        this->fields = fields;
    }
    Lookup lookup = Lookup::Customer;
    // Vehicle lookup: the table its own search reads, true for own vehicles; unset: as
    // VehicleSourceFlag stands.
    std::optional<bool> ownVehicles;
};

// The caller protocol (runLookupDialog) with the lookup's declaration and dialog.
LookupResult runLookup(QWidget* owner, const LookupRequest& request);

// The multi-select lookup of the other charge items: the ticked names in list order when the
// clerk confirms, nothing when they go back.
std::optional<QStringList> pickChargeItems(QWidget* owner);

} // namespace forms
