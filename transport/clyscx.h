#pragma once
#include "childwindow.h"

class QLineEdit;

namespace plat {
class Dataset;
class ListGrid;
}

// Lets the clerk look up stored transport lines by plate, registration dates and order number,
// with the sums of their quantities and money, and export them.
class TFormclyscx : public plat::ChildWindow {
    Q_OBJECT
public:
    explicit TFormclyscx(QWidget* parent = nullptr);
    void BitBtn1Click(); // 查询
    void BitBtn5Click(); // 导出Excel
    plat::ListGrid* grid() const { return dbgrid1; }

protected:
    void firstShow() override;
    void closeDatasets() override;

private:
    plat::Dataset& qhchz;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit6 = nullptr;
    plat::ListGrid* dbgrid1 = nullptr;
};
