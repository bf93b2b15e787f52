#include "workdialog.h"

#include <QKeyEvent>

namespace plat {

WorkDialog::WorkDialog(QWidget* owner, Qt::WindowFlags flags) : QDialog(owner, flags) {}

void WorkDialog::keyPressEvent(QKeyEvent* event)
{
    // QDialog would reject() on Esc, which closes the window with whatever was typed in it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace plat
