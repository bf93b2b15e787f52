#pragma once
#include "receiptentry.h"

#include <functional>

class QLineEdit;

// Lets the clerk book a receipt of any amount against one transport order (or against none),
// moving the order's received and outstanding amounts by it.
class TFormxzsrdg : public ReceiptEntry {
    Q_OBJECT
public:
    explicit TFormxzsrdg(QWidget* parent = nullptr);

    // The reset its opener runs before showing it and each save runs again: a new receipt
    // number, the boxes emptied, today as the registration date.
    void ini();
    using ReceiptEntry::setAfterSave;

    void BitBtn5Click(); // >>>: the order pick
    void BitBtn1Click(); // 保存

private:
    QLineEdit* Edit4 = nullptr; // 客户名称
    QLineEdit* Edit7 = nullptr; // 车牌号码
    QLineEdit* Edit5 = nullptr; // 运输单号
};
