#pragma once
#include "daterangelist.h"

class QComboBox;

// Lets the clerk find dispatch orders by plate ending, date range, category and return state,
// add, change, delete (with their return registration) and export them.
class TFormpcdgl : public forms::DateRangeListWindow {
    Q_OBJECT
public:
    explicit TFormpcdgl(QWidget* parent = nullptr);

    void search() override; // 查询
    void BitBtn9Click();     // 回车登记 of the current order

protected:
    void firstShow() override;
    void deleteCurrentRow() override; // with its return registration

private:
    static forms::ListWindowConfig layout();
    static forms::DateRangeConfig range();
    QComboBox* m_category = nullptr;
    QComboBox* m_returned = nullptr;
};
