#pragma once
#include <QString>

class QEvent;
class QModelIndex;
class QTableView;

namespace plat {

// What a table's cell leaves of its column's width for its text.
int cellTextRoom(const QTableView* view, int column);

// The whole text of a table's cell where its column is too narrow for it, else empty.
QString cutCellText(const QTableView* view, const QModelIndex& index);

// Answers a tooltip event of a table's viewport with the whole text of the cell under the mouse
// where that is cut, and hides any tooltip elsewhere; false for any other event.
bool answerCellTip(QTableView* view, QEvent* event);

// Lets a table that is not a list grid answer its tooltips so, as the list grid does.
void tipCutCells(QTableView* view);

} // namespace plat
