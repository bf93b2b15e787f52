#pragma once
#include "childwindow.h"

#include <array>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
namespace plat {
class Dataset;
class ListGrid;
}

// Lets the clerk look through the money book for a period: the receipts, the payments and the
// other expenses, each with its total; enter new ones through their entry dialogs, delete one (a
// receipt goes back off the transport order it was booked on) and export a list.
class TFormcwszgl : public plat::ChildWindow {
    Q_OBJECT
public:
    explicit TFormcwszgl(QWidget* parent = nullptr);
    ~TFormcwszgl() override;

    QTabWidget* pgg1 = nullptr;
    // 收入管理
    QLineEdit* Edit1 = nullptr; // customer
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QRadioButton* rbsr1 = nullptr;
    QRadioButton* rbsr2 = nullptr;
    plat::ListGrid* DBGridEh2 = nullptr;
    // 付款管理
    QLineEdit* Edit4 = nullptr;  // counterparty
    QLineEdit* Edit10 = nullptr; // plate or transport order number
    QLineEdit* Edit5 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QRadioButton* rbzc1 = nullptr;
    QRadioButton* rbzc2 = nullptr;
    plat::ListGrid* DBGridEh1 = nullptr;
    // 其它开支
    QLineEdit* Edit7 = nullptr;  // expense item
    QLineEdit* Edit11 = nullptr; // plate
    QLineEdit* Edit8 = nullptr;
    QLineEdit* Edit9 = nullptr;
    QRadioButton* rbqt1 = nullptr;
    QRadioButton* rbqt2 = nullptr;
    plat::ListGrid* DBGridEh3 = nullptr;

    // Panel 1 of the status bars sb1, sb2 and sb3: the total of the tab's last query.
    QString receiptsTotal() const;
    QString paymentsTotal() const;
    QString expensesTotal() const;

    void BitBtn1Click();  // receipts: 查询统计
    void BitBtn2Click();  // 批量新增收入
    void BitBtn23Click(); // 单个新增收入
    void BitBtn4Click();  // 删除收入
    void BitBtn5Click();  // export the receipts
    void BitBtn11Click(); // payments: 查询统计
    void BitBtn12Click(); // 新增付款
    void BitBtn14Click(); // 删除付款
    void BitBtn15Click(); // export the payments
    void BitBtn21Click(); // other expenses: 查询统计
    void BitBtn22Click(); // 新增开支
    void BitBtn24Click(); // 删除开支
    void BitBtn25Click(); // export the other expenses
    void pgg1Change(int index);

protected:
    void firstShow() override;
    void closeDatasets() override;

private:
    struct Page;
    QWidget* buildPage(Page& page);
    void runQuery(const Page& page);
    void exportPage(const Page& page);
    // Asks, deletes the list's current row by its iid and queries the page again.
    void deleteCurrent(const Page& page, const std::function<void(qint64 iid)>& remove);
    template <class Dialog>
    void openReceiptDialog();

    std::array<std::unique_ptr<Page>, 3> m_pages; // receipts, payments, other expenses
};
