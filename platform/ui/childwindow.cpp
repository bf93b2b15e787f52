/*
 * Base of the business windows: freed when closed, runs firstShow under guarded at the first show
 * only, and closes its datasets, then emits closing, when closed.
 */
#include "childwindow.h"

#include "guard.h"

#include <QCloseEvent>

namespace plat {

ChildWindow::ChildWindow(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void ChildWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    guarded(this, [this] { firstShow(); });
}

void ChildWindow::closeEvent(QCloseEvent* event)
{
    closeDatasets();
    emit closing();
    event->accept();
}

} // namespace plat
