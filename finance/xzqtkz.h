#pragma once
#include "entrydialog.h"

#include <QDate>

// Lets the clerk book other expenses one after another: item, amount, date and a remark.
class TFormxzqtkz : public forms::EntryDialog {
    Q_OBJECT
public:
    explicit TFormxzqtkz(QWidget* owner = nullptr);

    // Empty boxes, the date today.
    void ini();
    void BitBtn1Click();  // 保存
    void BitBtn4Click();  // 选择: the summary pick
    void BitBtn11Click(); // the transport order lookup (hidden)
};

// One other expense, w_qtkzb.
struct OtherExpense {
    QDate drq;
    QString zy;
    double je = 0;
    QString bzsm;
    QString cphm;
    QString ysdjh;
};
void SaveOtherExpense(const OtherExpense& expense);
void DeleteOtherExpense(qint64 iid);
