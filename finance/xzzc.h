#pragma once
#include "entrydialog.h"

class QComboBox;
class QLineEdit;
namespace forms {
enum class Lookup;
}

// Lets the clerk book payments one after another: summary, amount, date and settlement method,
// optionally the counterparty (a repair shop or parts supplier) and a transport order. A payment
// never changes the order's money.
class TFormxzzc : public forms::EntryDialog {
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
    void pickCounterparty(forms::Lookup lookup, const QString& nameField, const QString& phoneField);
};
