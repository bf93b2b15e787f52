#pragma once
#include "childwindow.h"

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TFormcwlsdz;
namespace plat {
class Dataset;
class ListGrid;
}

// The receivable period reconciliation: the statement of one customer or of every customer for
// a period, shown, exported, emptied, and saved into the history.
class TFormcwskgl : public plat::ChildWindow {
    Q_OBJECT
public:
    explicit TFormcwskgl(QWidget* parent = nullptr);

    QTabWidget* pgc = nullptr;
    QLineEdit* Edit1 = nullptr; // customer
    QLineEdit* Edit2 = nullptr; // tab 1 period
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit6 = nullptr; // history period
    QLineEdit* Edit7 = nullptr;
    QLineEdit* Edit8 = nullptr; // tab 3 period
    QLineEdit* Edit9 = nullptr;
    QProgressBar* pgg1 = nullptr;
    QProgressBar* pgg2 = nullptr;
    QRadioButton* rbb1 = nullptr;
    QRadioButton* rbb2 = nullptr;
    QRadioButton* rbb3 = nullptr;
    plat::ListGrid* DBGridEh2 = nullptr;
    plat::ListGrid* DBGridEh4 = nullptr;
    plat::ListGrid* DBGridEh5 = nullptr;
    QPushButton* BitBtn3 = nullptr; // 保存对账数据, hidden
    TFormcwlsdz* history = nullptr;  // the hidden history tab

    void BitBtn1Click();  // one customer
    void BitBtn18Click(); // all customers
    void BitBtn4Click();  // delete, tab 1
    void BitBtn29Click(); // delete, tab 3
    void BitBtn3Click();  // history save
    void rbbClick();
    void DBGridEh4CellClick();
    void BitBtn17Click(); // print, tab 1
    void BitBtn22Click(); // print, tab 3
    // The print group key of every working line, returned; pressed by the prints.
    QString btnfhClick();
    QString btnfh3Click();

protected:
    void firstShow() override;
    void closeDatasets() override;

private:
    QWidget* buildSingleTab();
    QWidget* buildBatchTab();
    void pgcChange(int index);
    void openHeads();
    void openLinesOfCurrentHead();
    void deleteWorkingStatement(bool batchTab);
    // Grids on the working tables let go of them while a run rewrites them; returned: the
    // statement tab 1's lines were shown with ("" when they were not shown).
    QString releaseWorkingGrids();
    // Shows the working tables again after a run or a delete: tab 1's lines with the statement
    // given (none: they stay closed), and the heads of tab 3.
    void showWorkingGrids(const QString& tabOneStatement);
    void setRunning(bool running);
    // Runs a reconciliation with the bar showing how far it has come and the window held
    // meanwhile; then tab 1 shows its lines with shownAfter ("": none), or as before when the
    // run failed.
    void runStatement(QProgressBar* bar, const QString& shownAfter,
                      const std::function<void(const std::function<void(int position, int maximum)>& progress)>& run);
    // Prints the list with the server connection checked first (see statementprint::PrintShown).
    void printStatement(const plat::Dataset& shown, const std::function<void()>& writePrint);
};
