#pragma once
#include "cardrecordlist.h"

class QComboBox;

// Lets the clerk find dispatch orders by plate ending, date range, category and return state,
// add, change, delete (with their return registration) and export them.
class TFormpcdgl : public md::CardRecordListWindow {
    Q_OBJECT
public:
    explicit TFormpcdgl(QWidget* parent = nullptr);

    void search() override; // 查询
    void remove() override; // 删除

protected:
    void firstShow() override;

private:
    static md::ListWindowConfig layout();
    QComboBox* m_category = nullptr;
    QComboBox* m_returned = nullptr;
};
