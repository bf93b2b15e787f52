#pragma once
#include <QString>

#include <functional>

class QLineEdit;
class QPushButton;

namespace md {

// Gives a box its small ">>>" button for a lookup: the button shows while the box has the
// focus, runs the action when pressed and hides again afterwards.
QPushButton* attachBoxButton(QLineEdit* box, const QString& buttonName, std::function<void()> action);

} // namespace md
