/*
 * Runs one lookup from start to finish. It fills the dataset either with the declaration's own
 * search over the typed text or with the caller's statement and parameters. When no row comes back
 * it stops early; otherwise it shows the dialog modally and, on confirm, copies the requested
 * fields from the current row.
 */
#include "lookupcall.h"

#include "dbware.h"
#include "likepattern.h"
#include "lookupdialog.h"
#include "messages.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace forms {

LookupResult runLookupDialog(QWidget* owner, const LookupConfig& declaration, const LookupCall& call,
                             const LookupDialogFactory& makeDialog)
{
    plat::Dataset* dataset = call.dataset ? call.dataset : dbhouse->*declaration.dataset;
    LookupResult result;
    if (call.sql.isEmpty()) {
        declaration.search(*dataset, call.text);
    } else {
        dataset->close();
        dataset->setSql(call.sql);
        for (const auto& [name, value] : call.params)
            dataset->setParam(name, value);
        dataset->open();
    }
    // An empty result closes the dataset and returns NothingFound with no values, and no dialog is
    // built.
    if (dataset->isEmpty()) {
        dataset->close();
        if (!call.quietWhenNothingFound)
            plat::showInfo(owner, u"没有查询到您需要的记录！"_s);
        return result;
    }

    std::unique_ptr<LookupDialog> dialog(makeDialog(owner, dataset));
    const int modalResult = dialog->exec();
    dialog.reset();
    if (modalResult == LookupDialog::Confirmed) {
        result.outcome = LookupResult::Confirmed;
        for (const QString& field : call.fields)
            result.values.insert(field, dataset->text(field));
    } else {
        result.outcome = LookupResult::Cancelled;
    }
    if (!call.keepDatasetOpen)
        dataset->close();
    return result;
}

} // namespace forms
