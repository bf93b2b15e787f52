#pragma once
#include "entrydialog.h"

#include <optional>

struct ReturnHead;
namespace plat {
class Dataset;
class EditBufferGrid;
class EditBufferModel;
} // namespace plat

// Lets the clerk register the return of one dispatch order: the ticket date, the goods carried
// (up to 15 lines to start with), tonnage, amounts and the driver's wage; prints the return bill
// and designs its print.
class TFormhcdj : public forms::EntryDialog {
    Q_OBJECT
public:
    explicit TFormhcdj(QWidget* owner = nullptr);

    // The window for the current row of the dispatch list: the stored registration of the order,
    // or a new one prefilled from the order.
    void loadOrder(const plat::Dataset& order);
    // Opens the window modally for the list's current order.
    static void registerReturn(QWidget* owner, const plat::Dataset& order);

    void iniClick();           // reset: today, empty boxes, "0" amounts, 15 blank lines, a new number
    void BitBtn1Click();       // 保存
    void BitBtn4Click();       // 打印预览
    void BitBtn5Click();       // 报表设计
    void N1Click();            // 新增一条记录
    void N2Click();            // 删除一条记录
    void DBGrid1EditButtonClick(); // goods lookup of the current line

    plat::EditBufferGrid* grid() const { return m_grid; }
    plat::EditBufferModel* buffer() const { return m_buffer; }
    bool openedExisting() const { return m_existing; }

private:
    void resum();
    void amountsChanged();
    // The checks, the "0" fills and the conversions; nothing after telling the clerk what is wrong.
    std::optional<ReturnHead> checkedHead();

    plat::EditBufferModel* m_buffer = nullptr;
    plat::EditBufferGrid* m_grid = nullptr;
    bool m_existing = false;
    bool m_inAmounts = false;
};
