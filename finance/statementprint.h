#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
namespace plat {
class Dataset;
}

// The print of a receivable statement: the report group key of its lines, the local print
// tables the template report/sdgck2w_dz.rmf reads (tb_khb, one head row per group; tb_mxb, the
// lines in the order given, numbered 1, 2, 3 ...), and the template's preview and designer.
namespace statementprint {

// The template beside the program.
QString TemplatePath();

// The group key of lines whose first plate is this: the plate followed by "_1".
QString GroupKey(const QString& firstPlate);
// The key of these rows: from the first that has a plate, in their order.
QString KeyOfRows(const plat::Dataset& lines);

// Gives every line of the local working statement the key of its first plate in sort order,
// in one local transaction, and returns it.
QString KeyWorkingLines();

// The date boxes and customer box of the one-customer tab, for a working statement without
// a head.
struct Boxes {
    QString customer;
    QString start;
    QString end;
};

// The working statement of the one-customer tab: every line by iid, headed with the customer
// and period of its own head (the boxes only when it has none).
void WriteWorkingPrint(const Boxes& boxes);
// The lines shown for a head of the all-customers tab, headed by that head.
void WriteCustomerPrint(const plat::Dataset& head, const plat::Dataset& lines);
// The lines shown for a saved head of the history under one key (KeyOfRows of those lines):
// the saved lines themselves are not written.
void WriteSavedPrint(const plat::Dataset& head, const plat::Dataset& lines, const QString& key);

// Loads the template, builds the pages and shows the preview; a missing or unreadable
// template is named in a message and no preview opens.
void ShowPrint(QWidget* window);
// Prints when the list shows rows: write fills the print tables (a database error is shown and
// nothing is printed), then the print is shown.
void PrintShown(QWidget* window, const plat::Dataset& shown, const std::function<void()>& write);
// The designer on the template (an empty page when the file is missing; saving creates it).
void Design(QWidget* window);

} // namespace statementprint
