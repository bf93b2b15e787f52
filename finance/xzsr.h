#pragma once
#include "receiptentry.h"

#include <functional>

class QGroupBox;
class QLineEdit;
class TFormdcysxx;
namespace plat {
class ListGrid;
}

// Lets the clerk settle several transport orders in full with one amount: the orders are
// gathered into a list, the amount must equal what they still owe, and each order gets its own
// receipt for its outstanding amount.
class TFormxzsr : public ReceiptEntry {
    Q_OBJECT
public:
    explicit TFormxzsr(QWidget* parent = nullptr);

    // The reset its opener runs before showing it and each save runs again: a new receipt
    // number, the boxes emptied, today as the registration date.
    void ini();
    using ReceiptEntry::setAfterSave;

    void BitBtn8Click();  // 选择运输单号
    void BitBtn9Click();  // 移除一行运输单
    void BitBtn10Click(); // 清除列表中全部记录
    void BitBtn1Click();  // 保存
    void BitBtn5Click();  // >>> of the hidden plate group

    plat::ListGrid* grid() const { return dbgrid1; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Adds the orders ticked in the picker that the list does not hold yet.
    void addTicked(const TFormdcysxx& picker);
    // The list shown again, the amount box showing what its orders still owe.
    void showList();

    plat::ListGrid* dbgrid1 = nullptr;
    QGroupBox* plateGroup = nullptr; // 车牌号码 (hidden)
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit7 = nullptr;
};
