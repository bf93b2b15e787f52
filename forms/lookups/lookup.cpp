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

const Entry& entryOf(Lookup lookup)
{
    // In the order of Lookup.
    static const QList<Entry> entries = {
        entry<TFormdcdzxx>(),
        entry<TFormdcwzxx>(),
        {[](bool own) { return TFormdcld::layout(own); },
         [](QWidget* owner, plat::Dataset* dataset, bool own) { return new TFormdcld(owner, dataset, own); }},
        entry<TFormdckh>(),
        entry<TFormdcsp>(),
        entry<TFormdcjsyxx>(),
        entry<TFormdcksdz>(),
        entry<TFormdcjsdz>(),
        entry<TFormdckxx>(),
        entry<TFormdcwxc>(),
        entry<TFormdcpjgys>(),
        entry<TFormdcjyzxx>(),
    };
    return entries.at(int(lookup));
}

} // namespace

LookupResult runLookup(QWidget* owner, const LookupRequest& request)
{
    const bool ownVehicles = request.ownVehicles.value_or(VehicleSourceFlag);
    const Entry& lookup = entryOf(request.lookup);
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
