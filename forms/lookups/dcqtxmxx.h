#pragma once
#include "entrydialog.h"

#include <QList>
#include <QStringList>

class QTableWidget;
class QTableWidgetItem;

// Lets the clerk tick several of the other charge items at once. The ticks belong to this
// dialog alone: two workstations picking at the same time never change each other's choice.
class TFormdcqtxmxx : public forms::EntryDialog {
    Q_OBJECT
public:
    explicit TFormdcqtxmxx(QWidget* owner = nullptr);

    QTableWidget* grid() const { return m_grid; }
    // The ticked item names in the order of the list (by name), whatever the grid's sorting.
    QStringList tickedItems() const;
    // Ticks or clears the item shown in this row of the grid.
    void setTicked(int shownRow, bool ticked);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load();
    // Enter moves on to the next cell.
    void moveToNextCell();

    QTableWidget* m_grid = nullptr;
    QList<QTableWidgetItem*> m_ticks; // in list order
    bool m_loaded = false;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
