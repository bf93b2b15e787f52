#pragma once
#include <QCoreApplication>
#include <QHelpEvent>
#include <QTableView>
#include <QToolTip>

// The tooltip a table shows when the mouse rests over a cell; empty when it shows none. Ask for
// a cell without one before a cell with one: a tooltip fades out only after a moment.
inline QString tooltipOverCell(QTableView* view, int row, int column)
{
    const QPoint at = view->visualRect(view->model()->index(row, column)).center();
    QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(view->viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}
