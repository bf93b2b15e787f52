/*
 * Shows the whole text of a table cell as a tooltip when its column is too narrow for it.
 * cellTextRoom gives the width left for text, cutCellText measures the cell's display text in the
 * view's font against it, and answerCellTip turns a viewport tooltip event into that tooltip or
 * hides it. tipCutCells hangs a filter, owned by the view, on the viewport that routes its events
 * to answerCellTip.
 */
#include "celltip.h"

#include <QHelpEvent>
#include <QStyle>
#include <QTableView>
#include <QToolTip>

namespace plat {

int cellTextRoom(const QTableView* view, int column)
{
    // What the style leaves of a cell for its text.
    return view->columnWidth(column) - 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
}

QString cutCellText(const QTableView* view, const QModelIndex& index)
{
    if (!index.isValid() || view->isColumnHidden(index.column()))
        return {};
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty() || view->fontMetrics().horizontalAdvance(text) <= cellTextRoom(view, index.column()))
        return {};
    return text;
}

// Only tooltip events are taken; every other event goes on to the viewport.
bool answerCellTip(QTableView* view, QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = view->indexAt(help->pos());
    const QString tip = cutCellText(view, index);
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip, view->viewport(), view->visualRect(index));
    // True even when the tooltip is hidden, so no tooltip event of the viewport ever reaches the
    // viewport's own handling.
    return true;
}

namespace {

class CellTipFilter : public QObject {
public:
    explicit CellTipFilter(QTableView* view) : QObject(view), m_view(view) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return watched == m_view->viewport() && answerCellTip(m_view, event);
    }

private:
    QTableView* m_view;
};

} // namespace

void tipCutCells(QTableView* view)
{
    view->viewport()->installEventFilter(new CellTipFilter(view));
}

} // namespace plat
