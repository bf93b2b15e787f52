#pragma once
#include "childwindow.h"

class QLabel;
class QLineEdit;

namespace plat {
class Dataset;
class ListGrid;
}

// Lets the clerk find repair orders by plate, repair dates and repair shop, with their total, see
// the parts of the selected order, and create, change, delete and export repair orders.
class TFormwxdjgl : public plat::ChildWindow {
    Q_OBJECT
public:
    explicit TFormwxdjgl(QWidget* parent = nullptr);

    void BitBtn1Click(); // 查询
    void BitBtn2Click(); // 新增维修
    void BitBtn3Click(); // 修改维修
    void BitBtn4Click(); // 删除维修
    void BitBtn5Click(); // 导出Excel
    void dbgrid1CellClick();

    plat::ListGrid* grid() const { return dbgrid1; }
    plat::ListGrid* partsGrid() const { return DBGridEh1; }
    QString totalText() const;

protected:
    void firstShow() override;
    void closeDatasets() override;

private:
    void showParts();
    // After a save of the editor: the heads again, on the last one.
    void reopenHeads();

    plat::Dataset& qwxhz;
    plat::Dataset& qwxmx;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    plat::ListGrid* dbgrid1 = nullptr;
    plat::ListGrid* DBGridEh1 = nullptr;
    QLabel* m_total = nullptr;
};
