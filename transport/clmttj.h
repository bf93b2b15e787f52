#pragma once
#include "childwindow.h"
#include "querysupport.h"

#include <functional>
#include <optional>

class QProgressBar;

// The whole-trip statistics of the workstation: the sums of the lines of each trip per year,
// month, registration date and plate, for a plate and a year or month. Replaces the local result
// x_clmttjb in one local transaction once the server has answered, so a failure keeps the
// previous result. progress(done, total) runs once per result row. Returns the rows stored.
int RebuildTripStatistics(const forms::Filters& filters, const std::function<void(int, int)>& progress = {});

// Lets the clerk sum the costs and income of each whole trip for a plate, year and month; the
// result stays on this workstation and shows again when the window opens.
class TFormclmttj : public plat::ChildWindow {
    Q_OBJECT
public:
    explicit TFormclmttj(QWidget* parent = nullptr);
    void BitBtn1Click(); // 查询
    void BitBtn5Click(); // 导出Excel
    plat::ListGrid* grid() const { return dbgrid1; }
    QProgressBar* progressBar() const { return pg1; }

protected:
    void firstShow() override;
    void closeDatasets() override;

private:
    void showResult();

    plat::Dataset& qmttj;
    forms::PlateYearMonth m_boxes;
    plat::ListGrid* dbgrid1 = nullptr;
    QProgressBar* pg1 = nullptr;
    bool m_running = false;
};
