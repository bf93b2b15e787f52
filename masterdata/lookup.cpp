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

using namespace Qt::StringLiterals;

namespace md {
namespace {

plat::Dataset* defaultDataset(Lookup lookup)
{
    switch (lookup) {
    case Lookup::Customer:
    case Lookup::FuelCard: return dbhouse->qdckh;
    case Lookup::Part: return dbhouse->qdcsp;
    default: return dbhouse->qty;
    }
}

LookupDialog* createDialog(Lookup lookup, QWidget* owner, plat::Dataset* dataset, bool ownVehicles)
{
    switch (lookup) {
    case Lookup::LoadingPlace: return new TFormdcdzxx(owner, dataset);
    case Lookup::Goods: return new TFormdcwzxx(owner, dataset);
    case Lookup::Vehicle: return new TFormdcld(owner, dataset, ownVehicles);
    case Lookup::Customer: return new TFormdckh(owner, dataset);
    case Lookup::Part: return new TFormdcsp(owner, dataset);
    case Lookup::Driver: return new TFormdcjsyxx(owner, dataset);
    case Lookup::StartAddress: return new TFormdcksdz(owner, dataset);
    case Lookup::ArrivalAddress: return new TFormdcjsdz(owner, dataset);
    case Lookup::FuelCard: return new TFormdckxx(owner, dataset);
    case Lookup::RepairShop: return new TFormdcwxc(owner, dataset);
    case Lookup::PartsSupplier: return new TFormdcpjgys(owner, dataset);
    case Lookup::GasStation: return new TFormdcjyzxx(owner, dataset);
    }
    return nullptr;
}

} // namespace

QString lookupClassName(Lookup lookup)
{
    static const char* const names[] = {"TFormdcdzxx", "TFormdcwzxx", "TFormdcld",  "TFormdckh",
                                        "TFormdcsp",   "TFormdcjsyxx", "TFormdcksdz", "TFormdcjsdz",
                                        "TFormdckxx",  "TFormdcwxc",  "TFormdcpjgys", "TFormdcjyzxx"};
    return QString::fromLatin1(names[int(lookup)]);
}

LookupResult runLookup(QWidget* owner, const LookupRequest& request)
{
    LookupCall call = request;
    if (!call.dataset)
        call.dataset = defaultDataset(request.lookup);
    const bool ownVehicles = request.ownVehicles.value_or(VehicleSourceFlag);
    return runLookupDialog(owner, call, [&](QWidget* dialogOwner, plat::Dataset* dataset) {
        return createDialog(request.lookup, dialogOwner, dataset, ownVehicles);
    });
}

std::optional<QStringList> pickChargeItems(QWidget* owner)
{
    TFormdcqtxmxx dialog(owner);
    if (dialog.exec() != 6)
        return std::nullopt;
    return dialog.tickedItems();
}

} // namespace md
