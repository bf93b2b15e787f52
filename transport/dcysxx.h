#pragma once
#include <QDate>
#include "workdialog.h"
#include <QHash>
#include <QList>

class QLineEdit;
class QRadioButton;

namespace plat {
class Dataset;
class ListGrid;
}

// Lets the clerk pick a transport order, or tick several, for a receipt, payment or other
// expense: shows the orders its caller found, and searches again by customer, registration
// period and whether the order is paid. The ticks belong to this dialog alone.
class TFormdcysxx : public plat::WorkDialog {
    Q_OBJECT
public:
    static constexpr int Confirmed = 6; // 选择
    static constexpr int Cancelled = 7; // 取消

    // The dialog shows the orders the caller's search put into the dataset (qty by default).
    explicit TFormdcysxx(QWidget* owner = nullptr, plat::Dataset* orders = nullptr);

    // 查询, also run by each of the three radio buttons: the ticks of the orders dated in the
    // searched period are cleared, then the search replaces the caller's rows.
    void BitBtn1Click();

    plat::Dataset& orders() const { return m_orders; }
    plat::ListGrid* grid() const { return DBGridEh1; }
    // The dataset rows of the listed orders the clerk ticked, in the dataset's order.
    QList<int> tickedRows() const;
    bool isTicked(int datasetRow) const;
    void setTicked(int datasetRow, bool ticked);

private:
    plat::Dataset& m_orders;
    // The ticked orders by iid, with their registration date (a search of a period clears the
    // ticks dated in it).
    QHash<qint64, QDate> m_ticks;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QRadioButton* rbb1 = nullptr;
    QRadioButton* rbb2 = nullptr;
    QRadioButton* rbb3 = nullptr;
    plat::ListGrid* DBGridEh1 = nullptr;
};
