#pragma once
#include <QTabWidget>
#include <QWidget>

#include <functional>

// Shows every page of every tab widget of a window in turn and runs visit on each (tabs is
// nullptr for the window as it first stands, page the page's index), so a walk over a window
// reaches the grids and buttons of its hidden pages too.
inline void forEachTabPage(QWidget* window, const std::function<void(QTabWidget* tabs, int page)>& visit)
{
    visit(nullptr, 0);
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>())
        for (int page = 0; page < tabs->count(); ++page) {
            tabs->setCurrentIndex(page);
            visit(tabs, page);
        }
}
