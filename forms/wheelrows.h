#pragma once
#include <QObject>
#include <QPointer>

class QTableView;

namespace forms {

// While the grid has the keyboard focus, each step of the mouse wheel moves its current row by
// one (up for a step away from the clerk, down for a step towards), wherever the pointer is.
// Lives as long as its parent window.
class WheelRowMover : public QObject {
    Q_OBJECT
public:
    WheelRowMover(QTableView* grid, QObject* parent);
    ~WheelRowMover() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QTableView> m_grid;
};

// Moves the current row of a grid by delta rows, within its first and last row.
void moveCurrentRow(QTableView* grid, int delta);

} // namespace forms
