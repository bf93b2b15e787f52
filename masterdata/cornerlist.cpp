#include "cornerlist.h"

#include "dbware.h"

#include <QPushButton>

#include <algorithm>

namespace md {

CornerListWindow::CornerListWindow(const forms::ListWindowConfig& config, QWidget* parent) : forms::ReferenceListWindow(config, parent)
{
    grid()->setRowNumbersVisible(false);
    grid()->setSortingAllowed(false);
    grid()->setFindEnabled(false);
    setShowsMaximized(false);
    if (QPushButton* holder = button(QStringLiteral("ini")))
        holder->setObjectName(QStringLiteral("BitBtn1"));
}

void CornerListWindow::firstShow()
{
    move(ChildWindowLeft, ChildWindowTop);
    // At the corner, yet large enough to work in: as much of the frame as a list needs.
    QWidget* sub = parentWidget();
    if (sub && sub->parentWidget()) {
        const QSize room = sub->parentWidget()->size() - QSize(sub->x(), sub->y());
        sub->resize(QSize(std::max(sub->width(), 760), std::max(sub->height(), 600)).boundedTo(room));
    }
    forms::ReferenceListWindow::firstShow();
}

} // namespace md
