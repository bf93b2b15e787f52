#pragma once
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QWidget;

namespace plat {
class Dataset;
}

namespace forms {

class LookupDialog;
struct LookupConfig;

// One pick: what the clerk typed, searched for by the lookup's own search (its declaration holds
// the statement, its parameters and its dataset), and the fields copied back from the confirmed
// row.
struct LookupCall {
    QString text;                              // the typed text
    QStringList fields;                        // read back as text after a confirm
    plat::Dataset* dataset = nullptr;          // nullptr: the lookup's own
    // A caller whose search differs from the lookup's own: its statement and parameters, bound
    // as given (contains(text) makes "%text%"); the typed text is then not used.
    QString sql;
    QList<QPair<QString, QVariant>> params;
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

// Makes the lookup dialog over the dataset the caller's search filled.
using LookupDialogFactory = std::function<LookupDialog*(QWidget* owner, plat::Dataset* dataset)>;

// The caller protocol, in one call: runs the search on the dataset; when nothing matches closes
// it and says "没有查询到您需要的记录！"; otherwise shows the lookup modally and, when the clerk
// confirms, reads the fields from the dataset's current row. Database errors are thrown
// (plat::DbError) for the caller's guard.
LookupResult runLookupDialog(QWidget* owner, const LookupConfig& declaration, const LookupCall& call,
                             const LookupDialogFactory& makeDialog);

} // namespace forms
