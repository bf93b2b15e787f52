/*
 * Keeps each menu item's enabled state by name and copies it onto the menu bar's matching actions,
 * and holds the one registry of window and dialog factories keyed by class name.
 */
#include "mainframe.h"

#include <QAction>
#include <QMenu>

namespace plat {

void MenuRights::setEnabled(const QString& name, bool enabled)
{
    // Stored before the bar check, so isEnabled answers even with no menu bar set.
    m_enabled.insert(name, enabled);
    if (!m_menuBar)
        return;
    // Only top-level actions and their direct items are matched; deeper submenus are not reached.
    for (QAction* top : topLevelItems()) {
        if (top->objectName() == name)
            top->setEnabled(enabled);
        for (QAction* sub : subItems(top))
            if (sub->objectName() == name)
                sub->setEnabled(enabled);
    }
}

bool MenuRights::isEnabled(const QString& name) const
{
    // A name never set reads as disabled.
    return m_enabled.value(name, false);
}

QList<QAction*> MenuRights::topLevelItems() const
{
    return m_menuBar ? m_menuBar->actions() : QList<QAction*>();
}

QList<QAction*> MenuRights::subItems(QAction* topLevel) const
{
    if (QMenu* menu = topLevel ? topLevel->menu() : nullptr)
        return menu->actions();
    return {};
}

WindowRegistry& WindowRegistry::instance()
{
    static WindowRegistry registry;
    return registry;
}

void WindowRegistry::addWindow(const QString& className, WindowFactory factory)
{
    // A second factory under the same class name replaces the first.
    m_windows.insert(className, std::move(factory));
}

void WindowRegistry::addDialog(const QString& className, DialogFactory factory)
{
    m_dialogs.insert(className, std::move(factory));
}

} // namespace plat
