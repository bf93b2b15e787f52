/*
 * Delivers each event inside guarded, reporting an escaping exception against the receiver's
 * window, else the active window.
 */
#include "guard.h"

#include <QWidget>

namespace plat {

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    auto* widget = qobject_cast<QWidget*>(receiver);
    QWidget* parent = widget ? widget->window() : QApplication::activeWindow();
    guarded(parent, [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

} // namespace plat
