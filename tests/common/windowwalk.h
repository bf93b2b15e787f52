#pragma once
#include <QCoreApplication>
#include <QEvent>
#include <QString>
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

// Shows a registered window through the main window as its menu does, once the window shown
// before it is gone, and gives it back (nullptr when it did not open). Frame is the main window.
template <class Frame>
auto* showRegisteredWindow(Frame& frame, const QString& name)
{
    frame.showWindow(name);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return frame.openWindow(name);
}
