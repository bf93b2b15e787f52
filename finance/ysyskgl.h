#pragma once
#include "childwindow.h"
#include "querysupport.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
namespace plat {
class Dataset;
class ListGrid;
}

// Lets the clerk follow what each transport order earned, what its customer paid on it and what
// is still outstanding: the orders by plate, year, month, customer and payment state with their
// sums, the receipts and the lines of the order clicked, a new collection for an order, a receipt
// deleted and taken back off its order, and both lists exported.
class TFormysyskgl : public plat::ChildWindow {
    Q_OBJECT
public:
    explicit TFormysyskgl(QWidget* parent = nullptr);

    void BitBtn1Click();                    // 查询
    void dbgrid1CellClick(int datasetRow);  // a mouse click on an order
    void pgg1Change();                      // the lower tab changed
    void BitBtn5Click();                    // 导出运输汇总到Excel
    void spSkinButton9Click();              // 新增单个收款
    void spSkinButton10Click();             // 删除收款
    void spSkinButton11Click();             // 导出收款

    QLineEdit* Edit1 = nullptr; // plate
    QLineEdit* Edit3 = nullptr; // year
    QComboBox* cbyf = nullptr;  // month
    QLineEdit* Edit6 = nullptr; // customer
    QRadioButton* rbb1 = nullptr; // 所有
    QRadioButton* rbb2 = nullptr; // 已收清
    QRadioButton* rbb3 = nullptr; // 未收清
    QLineEdit* Edit2 = nullptr; // the hidden date range
    QLineEdit* Edit4 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    plat::ListGrid* dbgrid1 = nullptr; // orders
    QTabWidget* pgg1 = nullptr;
    plat::ListGrid* dbgrid2 = nullptr; // receipts of the order
    plat::ListGrid* dbgrid3 = nullptr; // lines of the order

protected:
    void firstShow() override;
    void closeDatasets() override;

private:
    QWidget* buildFilters();
    QWidget* buildLowerTabs();
    // The active lower tab for the current order.
    void refreshLowerTab();
    void openReceipts();
    void openLines();
    // Reads the orders again with the last statement and returns to the order last clicked.
    void reopenOrders();

    plat::Dataset& qhchz;
    plat::Dataset& qskmx;
    plat::Dataset& qhcmx;
    forms::PlateYearMonth m_plateYearMonth;
};
