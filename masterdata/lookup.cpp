/*
 * Runs the reference lookups. A caller describes its search in a LookupRequest, and runLookup
 * fills a dataset with it, opens the dialog class chosen for the Lookup value on that dataset, and
 * copies the requested fields of the confirmed row into a LookupResult. defaultDataset and
 * createDialog map each Lookup value to a shared dataset and a dialog, and lookupClassName maps it
 * to the dialog's class name through a table in enum order. pickChargeItems stands apart: it shows
 * its own multi-select dialog with no prepared dataset.
 */
#include "lookup.h"

#include "dbware.h"
#include "likepattern.h"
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
#include "messages.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace md {
namespace {

plat::Dataset* defaultDataset(Lookup lookup)
{
    switch (lookup) {
    case Lookup::Customer:
    // Customer and fuel-card lookups share qdckh and parts use qdcsp; every other lookup, vehicles
    // included, fills qty.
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
    // Every enumerator has a case, so this return is reached only for a value outside the enum.
    return nullptr;
}

} // namespace

QString contains(const QString& text)
{
    // Forwards to the platform's like pattern, so callers can build "%text%" parameters without
    // including likepattern themselves.
    return plat::likeContains(text);
}

QString lookupClassName(Lookup lookup)
{
    // The enum's integer value indexes this array, so the order must match Lookup exactly:
    // Lookup::Vehicle is 2 and gives "TFormdcld", and a new enumerator needs its name in the same
    // place.
    static const char* const names[] = {"TFormdcdzxx", "TFormdcwzxx", "TFormdcld",  "TFormdckh",
                                        "TFormdcsp",   "TFormdcjsyxx", "TFormdcksdz", "TFormdcjsdz",
                                        "TFormdckxx",  "TFormdcwxc",  "TFormdcpjgys", "TFormdcjyzxx"};
    return QString::fromLatin1(names[int(lookup)]);
}

LookupResult runLookup(QWidget* owner, const LookupRequest& request)
{
    plat::Dataset* dataset = request.dataset ? request.dataset : defaultDataset(request.lookup);
    LookupResult result;
    // Closing first lets a dataset left open by an earlier keepDatasetOpen run take the new
    // statement and parameters.
    dataset->close();
    dataset->setSql(request.sql);
    for (const auto& [name, value] : request.params)
        dataset->setParam(name, value);
    dataset->open();
    if (dataset->isEmpty()) {
        dataset->close();
        if (!request.quietWhenNothingFound)
            plat::showInfo(owner, u"没有查询到您需要的记录！"_s);
        return result;
    }

    std::unique_ptr<LookupDialog> dialog(
        createDialog(request.lookup, owner, dataset, request.ownVehicles.value_or(VehicleSourceFlag)));
    const int modalResult = dialog->exec();
    dialog.reset();
    // The dialog is already destroyed here, so the fields are read from the dataset's current row,
    // not from the dialog.
    if (modalResult == LookupDialog::Confirmed) {
        result.outcome = LookupResult::Confirmed;
        for (const QString& field : request.fields)
            result.values.insert(field, dataset->text(field));
    } else {
        result.outcome = LookupResult::Cancelled;
    }
    // A cancelled pick closes the dataset too, unless the request asks to keep it.
    if (!request.keepDatasetOpen)
        dataset->close();
    return result;
}

std::optional<QStringList> pickChargeItems(QWidget* owner)
{
    TFormdcqtxmxx dialog(owner);
    // Any result other than 6 counts as going back and yields nullopt.
    if (dialog.exec() != 6)
        return std::nullopt;
    return dialog.tickedItems();
}

} // namespace md
