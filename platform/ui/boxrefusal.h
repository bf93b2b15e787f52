#pragma once
#include <QString>

class QWidget;

namespace plat {

// The caption a box is shown with: the label beside it (its buddy, the label of its form row,
// the label left of it in its grid or row), without a trailing colon; empty when it has none.
QString boxCaption(const QWidget* box);

// The refusal of what a box holds, named by the box's caption ("“运输单价”：数值超出范围！…"),
// told over the box's window with the cursor put into the box.
void refuseBox(QWidget* box, const QString& why);

// The first box of the window (in the order Tab visits them) that the clerk can type into and
// whose text cannot be stored, with the reason; nullptr when every box can be stored.
QWidget* firstUnstorableBox(QWidget* window, QString* why = nullptr);

} // namespace plat
