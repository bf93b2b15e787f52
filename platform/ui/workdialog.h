#pragma once
#include <QDialog>

namespace plat {

// The shell of every modal window that holds the clerk's typing: Esc never closes it, so no
// work is thrown away by a key. A window leaves by its own buttons (or its title bar, where it
// has one); what Esc means inside a control (dropping a grid cell's edit, closing a drop-down
// list) stays that control's.
class WorkDialog : public QDialog {
    Q_OBJECT
public:
    explicit WorkDialog(QWidget* owner = nullptr, Qt::WindowFlags flags = {});

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace plat
