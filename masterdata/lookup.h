#pragma once
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class QWidget;

namespace plat {
class Dataset;
}

namespace md {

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

// One pick: the caller's own search, and the fields it copies back from the confirmed row.
struct LookupRequest {
    Lookup lookup = Lookup::Customer;
    QString sql;                               // the caller's search statement
    QList<QPair<QString, QVariant>> params;    // bound as given; contains(text) makes "%text%"
    QStringList fields;                        // read back as text after a confirm
    // The dataset the caller fills: nullptr for the lookup's own (qty, qdckh or qdcsp). The
    // vehicle callers name qty or qdcty.
    plat::Dataset* dataset = nullptr;
    // Vehicle lookup: the table its own search reads, true for own vehicles; unset: as
    // VehicleSourceFlag stands.
    std::optional<bool> ownVehicles;
    // A few callers move the focus on instead of saying that nothing was found.
    bool quietWhenNothingFound = false;
    // Most callers close the dataset after the pick.
    bool keepDatasetOpen = false;
};

struct LookupResult {
    enum Outcome { NothingFound, Cancelled, Confirmed };
    Outcome outcome = NothingFound;
    QHash<QString, QString> values; // field -> text of the confirmed row ("" without a row)

    bool confirmed() const { return outcome == Confirmed; }
    QString value(const QString& field) const { return values.value(field); }
};

// "%" + text + "%": the contains pattern of the callers' searches.
QString contains(const QString& text);

// The caller protocol, in one call: runs the caller's search on the lookup's dataset; when
// nothing matches closes it and says "没有查询到您需要的记录！"; otherwise shows the lookup
// modally and, when the clerk confirms, reads the fields from the dataset's current row.
// Database errors are thrown (plat::DbError) for the caller's guard.
LookupResult runLookup(QWidget* owner, const LookupRequest& request);

// The multi-select lookup of the other charge items: the ticked names in list order when the
// clerk confirms, nothing when they go back.
std::optional<QStringList> pickChargeItems(QWidget* owner);

// The class name of a lookup dialog (TFormdckh ...).
QString lookupClassName(Lookup lookup);

} // namespace md
