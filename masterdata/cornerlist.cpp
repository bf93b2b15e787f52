#include "cornerlist.h"

#include "dbware.h"

#include <QPushButton>
#include <QShortcut>

namespace md {

CornerListWindow::CornerListWindow(const ListWindowConfig& config, QWidget* parent) : ReferenceListWindow(config, parent)
{
    grid()->setRowNumbersVisible(false);
    grid()->setSortingAllowed(false);
    findShortcut()->setEnabled(false);
    setShowsMaximized(false);
    if (QPushButton* holder = button(QStringLiteral("ini")))
        holder->setObjectName(QStringLiteral("BitBtn1"));
}

void CornerListWindow::firstShow()
{
    move(ChildWindowLeft, ChildWindowTop);
    ReferenceListWindow::firstShow();
}

} // namespace md
