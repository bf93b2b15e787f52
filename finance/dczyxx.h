#pragma once
#include "workdialog.h"

class QLineEdit;
namespace plat {
class ListGrid;
}

// The summary texts (摘要) the clerks saved before: found by part of the text, picked into a
// finance entry's summary box, learned at each save, and deleted in the dialog.
class TFormdczyxx : public plat::WorkDialog {
    Q_OBJECT
public:
    explicit TFormdczyxx(QWidget* parent = nullptr);

    // Modal results of the dialog: 选择 and 返回.
    static constexpr int ResultYes = 6;
    static constexpr int ResultNo = 7;

    QLineEdit* Edit1 = nullptr;
    plat::ListGrid* DBGrid1 = nullptr;

    void spSkinButton1Click(); // 查询
    void BitBtn3Click();       // 删除

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose();
};

namespace summary {

// Where the remembered texts match the box: anywhere in them, or at their start.
enum class Match { Contains, Prefix };

// The "选择" button beside a summary box: no match leaves the box as it is, one match is copied,
// several open the dialog and the chosen one is copied.
void PickSummary(QWidget* parent, QLineEdit* box, Match match);

// Remembers a saved summary once. Runs after the entry's own transaction has committed; a
// failure to remember it is not the clerk's concern and is dropped.
void LearnSummary(const QString& text);

} // namespace summary
