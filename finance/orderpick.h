#pragma once
#include <QString>

#include <functional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QWidget;
class TFormdcysxx;
namespace forms {
class EntryDialog;
}
namespace plat {
class Dataset;
}

// Opens the orders on qty with the statement and the parameters bind sets, then offers them in
// the order picker; confirmed runs with the picker when the clerk chooses 选择. When nothing
// matches the clerk is told so. The orders are closed afterwards.
void PickOrders(QWidget* owner, const QString& sql, const std::function<void(plat::Dataset& qty)>& bind,
                const std::function<void(const TFormdcysxx& picker)>& confirmed);

// The transport orders whose plate or number matches the pattern (a LIKE pattern, "%...%"),
// offered in the order picker; take reads the chosen one (the current row of the picker's
// orders). When nothing matches the clerk is told so. The orders are closed afterwards.
void PickOrderByPlateOrNumber(QWidget* owner, const QString& pattern,
                              const std::function<void(const plat::Dataset& order)>& take);

// The ">>>" beside the plate box of the payment and other-expense dialogs: finds the transport
// orders whose plate or number contains the plate box's text and lets the clerk pick one in the
// order picker; the picked order's plate and number go into the two boxes.
void PickTransportOrder(QWidget* owner, QLineEdit* plate, QLineEdit* orderNumber);

// The "车牌号码(可不填)" group of the same two dialogs: the plate box (Edit5) with its ">>>"
// (BitBtn11, which runs pick) and the transport order box (Edit8).
QGroupBox* NewTransportOrderGroup(QWidget* dialog, std::function<void()> pick);

// The settlement method box (ComboBox5) of the receipt and payment dialogs: the fixed methods
// offered, any other may be typed, nothing chosen yet.
QComboBox* NewSettlementMethodBox(QWidget* dialog);

// Which errors of the list's refresh after a save are dropped: the database's, or any.
enum class DroppedRefreshErrors { Database, Any };

// How a save of an entry dialog ends.
struct EntrySaveEnd {
    std::function<void()> refresh; // reads the list behind the dialog again (may be empty)
    DroppedRefreshErrors dropped = DroppedRefreshErrors::Database;
    bool focusFirstBox = true;
};

// Once the entry is stored: its summary is remembered, the list behind the dialog read again (a
// list that cannot be read again is no failure of the save, and must not make the clerk save it
// a second time), the dialog reset for the next entry (with the focus in its first box when
// asked), and the clerk told.
void FinishEntrySave(forms::EntryDialog* dialog, const QString& zy, const EntrySaveEnd& end,
                     const std::function<void()>& reset);
