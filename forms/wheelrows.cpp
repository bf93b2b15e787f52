#include "wheelrows.h"

#include <QApplication>
#include <QTableView>
#include <QWheelEvent>

namespace forms {

WheelRowMover::WheelRowMover(QTableView* grid, QObject* parent) : QObject(parent), m_grid(grid)
{
    // Qt hands wheel events to the widget under the pointer; the rows follow the wheel whenever
    // the grid has the focus, so the whole application is watched.
    qApp->installEventFilter(this);
}

WheelRowMover::~WheelRowMover()
{
    qApp->removeEventFilter(this);
}

bool WheelRowMover::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel || !m_grid || QApplication::focusWidget() != m_grid)
        return QObject::eventFilter(watched, event);
    const int y = static_cast<QWheelEvent*>(event)->angleDelta().y();
    if (y == 0)
        return QObject::eventFilter(watched, event); // horizontal wheels and scroll phases
    moveCurrentRow(m_grid, y > 0 ? -1 : 1);
    return true;
}

void moveCurrentRow(QTableView* grid, int delta)
{
    QAbstractItemModel* model = grid->model();
    if (!model || model->rowCount() == 0)
        return;
    const QModelIndex current = grid->currentIndex();
    const int row = std::clamp(current.isValid() ? current.row() + delta : 0, 0, model->rowCount() - 1);
    int column = current.isValid() ? current.column() : 0;
    while (column < model->columnCount() - 1 && grid->isColumnHidden(column))
        ++column;
    grid->setCurrentIndex(model->index(row, column));
}

} // namespace forms
