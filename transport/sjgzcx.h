#pragma once
#include "childwindow.h"
#include "querysupport.h"

class QLabel;
class QTabWidget;

// Lets the clerk see the drivers' wages booked on the transport orders, per order and per
// vehicle, with their total, for a plate, year and month, and export both lists.
class TFormsjgzcx : public plat::ChildWindow {
    Q_OBJECT
public:
    explicit TFormsjgzcx(QWidget* parent = nullptr);
    void BitBtn1Click(); // 查询 of 工资明细
    void BitBtn2Click(); // 查询 of 工资汇总
    void BitBtn5Click(); // 导出Excel of the details
    void BitBtn3Click(); // 导出Excel of the summary
    plat::ListGrid* detailGrid() const { return dbgrid1; }
    plat::ListGrid* summaryGrid() const { return DBGridEh1; }
    QString detailTotal() const;
    QString summaryTotal() const;

protected:
    void firstShow() override;
    void closeDatasets() override;

private:
    // The list and its total with the same filters; the total goes into the tab's status bar.
    void run(plat::Dataset& list, plat::ListGrid* grid, const forms::PlateYearMonth& boxes, const QString& head,
             const QString& tail, QLabel* total);

    plat::Dataset& qhchz;
    plat::Dataset& qgzhz;
    QTabWidget* pg1 = nullptr;
    forms::PlateYearMonth m_detail;
    forms::PlateYearMonth m_summary;
    plat::ListGrid* dbgrid1 = nullptr;
    plat::ListGrid* DBGridEh1 = nullptr;
    QLabel* m_detailTotal = nullptr;
    QLabel* m_summaryTotal = nullptr;
};
