#include "lookup.h"

#include "dbware.h"
#include "dcdzxx.h"
#include "dcjsdz.h"
#include "dcjsyxx.h"
#include "dcjyzxx.h"
#include "dckh.h"
#include "dcksdz.h"
#include "dckxx.h"
#include "dcld.h"
#include "dcpjgys.h"
#include "dcqtxmxx.h"
#include "dcsp.h"
#include "dcwxc.h"
#include "dcwzxx.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace forms {
namespace {

// A lookup's declaration and dialog.
struct Entry {
    std::function<LookupConfig(bool ownVehicles)> declaration;
    std::function<LookupDialog*(QWidget* owner, plat::Dataset* dataset, bool ownVehicles)> dialog;
};

template <class Dialog>
Entry entry()
{
    return {[](bool) { return Dialog::layout(); },
            [](QWidget* owner, plat::Dataset* dataset, bool) { return new Dialog(owner, dataset); }};
}

Entry entryOf(Lookup lookup)
{
    switch (lookup) {
    case Lookup::LoadingPlace: return entry<TFormdcdzxx>();
    case Lookup::Goods: return entry<TFormdcwzxx>();
    case Lookup::Vehicle:
        return {[](bool own) { return TFormdcld::layout(own); },
                [](QWidget* owner, plat::Dataset* dataset, bool own) { return new TFormdcld(owner, dataset, own); }};
    case Lookup::Customer: return entry<TFormdckh>();
    case Lookup::Part: return entry<TFormdcsp>();
    case Lookup::Driver: return entry<TFormdcjsyxx>();
    case Lookup::StartAddress: return entry<TFormdcksdz>();
    case Lookup::ArrivalAddress: return entry<TFormdcjsdz>();
    case Lookup::FuelCard: return entry<TFormdckxx>();
    case Lookup::RepairShop: return entry<TFormdcwxc>();
    case Lookup::PartsSupplier: return entry<TFormdcpjgys>();
    case Lookup::GasStation: return entry<TFormdcjyzxx>();
    }
    throw std::invalid_argument("unknown lookup");
}

} // namespace

LookupResult runLookup(QWidget* owner, const LookupRequest& request)
{
    const bool ownVehicles = request.ownVehicles.value_or(VehicleSourceFlag);
    const Entry lookup = entryOf(request.lookup);
    return runLookupDialog(owner, lookup.declaration(ownVehicles), request, [&](QWidget* dialogOwner, plat::Dataset* dataset) {
        return lookup.dialog(dialogOwner, dataset, ownVehicles);
    });
}

std::optional<QStringList> pickChargeItems(QWidget* owner)
{
    TFormdcqtxmxx dialog(owner);
    if (dialog.exec() != forms::Confirmed)
        return std::nullopt;
    return dialog.tickedItems();
}

} // namespace forms
