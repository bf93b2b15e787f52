#pragma once
#include "childwindow.h"
#include "querysupport.h"

class QTabWidget;

// Lets the clerk see the profit of the transport orders, per order with its income and costs
// and per vehicle in sum, for a plate, year and month, and export both lists.
class TFormclllcx : public plat::ChildWindow {
    Q_OBJECT
public:
    explicit TFormclllcx(QWidget* parent = nullptr);
    void BitBtn1Click(); // 查询 of 车辆运输利润明细
    void BitBtn2Click(); // 查询 of 利润汇总
    void BitBtn5Click(); // 导出Excel of the details
    void BitBtn3Click(); // 导出Excel of the summary
    plat::ListGrid* detailGrid() const { return dbgrid1; }
    plat::ListGrid* summaryGrid() const { return dbgrid2; }

protected:
    void firstShow() override;
    void closeDatasets() override;

private:
    plat::Dataset& qhchz;
    plat::Dataset& qgzhz;
    QTabWidget* pg1 = nullptr;
    forms::PlateYearMonth m_detail;
    forms::PlateYearMonth m_summary;
    plat::ListGrid* dbgrid1 = nullptr;
    plat::ListGrid* dbgrid2 = nullptr;
};
