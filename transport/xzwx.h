#pragma once
#include "wxsave.h"

#include "workdialog.h"

class QLineEdit;
class QMenu;
class QPushButton;

// Lets the clerk enter a repair order, or change a stored one: date, plate, repair shop, items
// and fees, with the spare parts used as up to 30 lines picked from the parts list; the parts
// fee follows the lines' amounts and the total follows both fees.
class TFormxzwx : public plat::WorkDialog {
    Q_OBJECT
public:
    explicit TFormxzwx(QWidget* owner = nullptr);

    void BitBtn1Click(); // 重填: a new order with 30 blank lines
    // 修改维修: the stored order with exactly its lines; 重填 is hidden.
    void LoadOrder(const RepairHead& stored);
    void BitBtn2Click(); // 保存
    void DBGrid1EditButtonClick(int column);
    void N1Click(); // 新增一条记录
    void N2Click(); // 删除一条记录

    plat::EditBufferGrid* grid() const { return m_grid; }
    plat::EditBufferModel* buffer() const { return m_buffer; }

signals:
    // After every save: the list shows the stored orders again.
    void saved();

private:
    void resumParts();
    void feesChanged();
    void partLookup(int row);
    void supplierLookup(int row);

    plat::EditBufferModel* m_buffer = nullptr;
    plat::EditBufferGrid* m_grid = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* edjh = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QLineEdit* Edit7 = nullptr;
    QLineEdit* Edit8 = nullptr;
    QPushButton* m_refill = nullptr;
    QMenu* m_menu = nullptr;
    bool m_modifying = false;
    bool m_inFeesChanged = false;
};
