#pragma once
#include "childwindow.h"
#include "listgrid.h"

class QLineEdit;

namespace plat {
class Dataset;
class ListGrid;
}

// The columns of the list: the customer, the listed columns of a trip line, the order and the
// whole-trip number; with their footer texts and sums.
QList<plat::GridColumn> TransportOrderColumns();

// Lets the clerk find the stored transport orders by plate, registration dates, order number and
// customer, with the sums of their money below the list, open the order editor for a new whole
// trip or for the trip of a listed order, delete a wrongly typed order, and export the list.
class TFormclysgl : public plat::ChildWindow {
    Q_OBJECT
public:
    explicit TFormclysgl(QWidget* parent = nullptr);

    void BitBtn1Click(); // 查询
    void BitBtn2Click(); // 新增整趟运输单
    void BitBtn3Click(); // 修改: the whole trip of the selected order
    void BitBtn4Click(); // 删除: the selected order, when nothing refers to it
    void BitBtn5Click(); // 导出Excel

    plat::ListGrid* grid() const { return dbgrid1; }

protected:
    void firstShow() override;
    void closeDatasets() override;

private:
    // Runs the editor the handler prepared, then lists again, also when anything failed.
    template <class Prepare>
    void runEditor(Prepare prepare);

    plat::Dataset& qhchz;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QLineEdit* Edit4 = nullptr;
    plat::ListGrid* dbgrid1 = nullptr;
};
