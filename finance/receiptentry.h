#pragma once
#include "entrydialog.h"

#include <QDate>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
namespace plat {
class Dataset;
}

// What both receipt windows give the clerk: the summary with its 选择, the amount, the
// settlement method (with the hidden delete of a stored method), the registration date with its
// picker, the receipt number drawn at each reset, and how a save ends.
class ReceiptEntry : public forms::EntryDialog {
    Q_OBJECT
public:
    // Runs after each save has committed (the list behind the window); its errors are not the
    // save's and are dropped.
    void setAfterSave(std::function<void()> refresh) { m_afterSave = std::move(refresh); }

    void BitBtn4Click(); // 选择: the summary pick, contains form
    void BitBtn7Click(); // 删除结算方式 (hidden)

protected:
    explicit ReceiptEntry(QWidget* owner);

    // The values the save books, each checked and converted before anything is written.
    struct Typed {
        QString zy;
        QDate djrq;
        double amount = 0;
    };
    // 摘要, 登记日期 and 收入金额 must be filled (in that order), then the date and the amount
    // must convert; nothing when the clerk was told otherwise.
    std::optional<Typed> readTyped();
    // The reset both windows share: a new receipt number, summary, amount and manual number
    // emptied, today as the registration date. The settlement method stays.
    void resetCommon();
    // After the commit: the summary is remembered, the list behind refreshed, the window reset
    // for the next receipt, and the clerk told.
    void finishSave(const QString& zy, const std::function<void()>& reset);
    // The orders whose plate or number contains the text, offered in the order picker; take
    // reads the chosen one (the current row of the picker's orders). Nothing found is said.
    void pickOrderByPlateOrNumber(const QString& text, const std::function<void(const plat::Dataset& order)>& take);

    QLineEdit* edjh = nullptr;      // the receipt number (hidden)
    QLineEdit* Edit1 = nullptr;     // 摘要
    QLineEdit* Edit2 = nullptr;     // 收入金额
    QLineEdit* Edit3 = nullptr;     // 登记日期
    QLineEdit* Edit6 = nullptr;     // 手工单据号 (hidden)
    QComboBox* ComboBox5 = nullptr; // 结账方式
    QPushButton* BitBtn1 = nullptr; // 保存
    QPushButton* BitBtn2 = nullptr; // 返回
    QPushButton* BitBtn4 = nullptr; // 选择 (summary)
    QPushButton* BitBtn7 = nullptr; // 删除结算方式 (hidden)
    QWidget* manualNumber = nullptr; // 手工单据号 with its box and "(可以直接输入)" (hidden)

private:
    std::function<void()> m_afterSave;
};
