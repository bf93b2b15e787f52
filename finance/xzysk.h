#pragma once
#include "entrydialog.h"

class QComboBox;
class QLineEdit;
namespace plat {
class Dataset;
}

// Lets the clerk book a collection against the transport order chosen in the receivables
// window: the order's totals shown, the amount typed or the whole outstanding amount taken with
// 结清, the settlement method, a summary and the date; the order's received and outstanding
// amounts move in whole units.
class TFormxzysk : public forms::EntryDialog {
    Q_OBJECT
public:
    explicit TFormxzysk(QWidget* owner = nullptr);

    // Fills the order's boxes from the order row, draws the receipt number and empties the
    // amount and summary; the date is today.
    void fillFromOrder(const plat::Dataset& order);

    void BitBtn2Click();       // 结清
    void BitBtn4Click();       // 选择: the summary by its beginning
    void spSkinButton1Click(); // 保存

    QLineEdit* Edit1 = nullptr;  // 运输单号
    QLineEdit* Edit2 = nullptr;  // 客户名称
    QLineEdit* Edit3 = nullptr;  // 车牌号码
    QLineEdit* Edit4 = nullptr;  // 本单据总欠款
    QLineEdit* Edit5 = nullptr;  // 本单已还款
    QLineEdit* Edit12 = nullptr; // 总运输金额
    QLineEdit* Edit6 = nullptr;  // 自动单号
    QComboBox* ComboBox5 = nullptr;
    QLineEdit* Edit9 = nullptr;  // 本次收款金额
    QLineEdit* Edit8 = nullptr;  // 收款摘要
    QLineEdit* Edit10 = nullptr; // 登记日期

protected:
    void showEvent(QShowEvent* event) override;
};
