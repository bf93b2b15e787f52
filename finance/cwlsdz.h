#pragma once
#include <QWidget>

class QLineEdit;
namespace plat {
class ListGrid;
}

// The saved statements (历史对账查询): heads by customer and start date, the lines of one
// head, a line's correction, export and delete of a saved statement.
class TFormcwlsdz : public QWidget {
    Q_OBJECT
public:
    explicit TFormcwlsdz(QWidget* parent = nullptr);

    QLineEdit* Edit5 = nullptr; // customer
    QLineEdit* Edit6 = nullptr; // first start date
    QLineEdit* Edit7 = nullptr; // last start date
    plat::ListGrid* DBGridEh1 = nullptr;
    plat::ListGrid* DBGridEh3 = nullptr;

    void BitBtn10Click(); // 查询历史记录
    void N1Click();       // 修改一行记录
    void BitBtn21Click(); // 删除对账数据
    void BitBtn13Click(); // 打印
    // The print group key of the lines shown, for their print only.
    QString btnfh2Click() const;
    void DBGridEh1CellClick();

signals:
    void closeRequested();

private:
    void openLinesOfCurrentHead();
};
