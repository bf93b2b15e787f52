#pragma once
#include "entrydialog.h"

#include <functional>

class QComboBox;
class QGroupBox;
class QLineEdit;
namespace md {
enum class Lookup;
}
namespace plat {
class Dataset;
}

// Lets the clerk book payments one after another: summary, amount, date and settlement method,
// optionally the counterparty (a repair shop or parts supplier) and a transport order. A payment
// never changes the order's money.
class TFormxzzc : public md::EntryDialog {
    Q_OBJECT
public:
    explicit TFormxzzc(QWidget* owner = nullptr);

    // A new automatic number and empty boxes (the date today); the settlement method stays.
    void ini();
    void BitBtn1Click();  // 保存
    void BitBtn4Click();  // 选择: the summary pick
    void BitBtn5Click();  // the external fleet lookup (hidden)
    void BitBtn7Click();  // 删除结算方式 (hidden)
    void BitBtn8Click();  // 维修厂
    void BitBtn9Click();  // 加油站名称 (hidden)
    void BitBtn10Click(); // 配件供应商
    void BitBtn11Click(); // the transport order lookup

    QComboBox* ComboBox5 = nullptr;

private:
    void pickCounterparty(md::Lookup lookup, const QString& nameField, const QString& phoneField);
};

// The ">>>" beside the plate box of the payment and other-expense dialogs: finds the transport
// orders whose plate or number contains the plate box's text and lets the clerk pick one in the
// order picker; the picked order's plate and number go into the two boxes.
void PickTransportOrder(QWidget* owner, QLineEdit* plate, QLineEdit* orderNumber);

// The "车牌号码(可不填)" group of the same two dialogs: the plate box (Edit5) with its ">>>"
// (BitBtn11, which runs pick) and the transport order box (Edit8).
QGroupBox* NewTransportOrderGroup(QWidget* dialog, std::function<void()> pick);

// How a save of the same two dialogs ends, once the entry is stored: its summary is remembered,
// the list behind the dialog read again (a list that cannot be read again is no failure of the
// save, and must not make the clerk save it a second time), the dialog reset for the next entry
// with the focus in its first box, and the clerk told.
void FinishEntrySave(md::EntryDialog* dialog, const QString& zy, plat::Dataset& list, const std::function<void()>& reset);
