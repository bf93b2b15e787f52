#pragma once
#include "workdialog.h"

class QLineEdit;

// Corrects the amounts and the remark of one saved statement line.
class TFormxgcwdz : public plat::WorkDialog {
    Q_OBJECT
public:
    explicit TFormxgcwdz(QWidget* parent = nullptr);

    static constexpr int ResultYes = 6;
    static constexpr int ResultNo = 7;

    QLineEdit* Edit1 = nullptr; // 销售金额
    QLineEdit* Edit2 = nullptr; // 已收款金额
    QLineEdit* Edit3 = nullptr; // 余额（欠款）
    QLineEdit* Edit4 = nullptr; // 备注说明

    // The amounts that 确定 found good; the dialog closes only with all of them.
    double je = 0;
    double yfkje = 0;
    double qkje = 0;

private:
    void BitBtn1Click();
};
