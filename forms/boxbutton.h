#pragma once
#include <QString>

#include <functional>

class QLineEdit;
class QWidget;
class QPushButton;

namespace plat {
enum class ContentKind;
}

namespace md {

// A new box named name, holding content of the kind (its input method and checks).
QLineEdit* contentBox(QWidget* parent, const QString& name, plat::ContentKind content);

// Gives a box its small ">>>" button: the button shows while the box (or the button itself) has
// the focus, runs the action when pressed and hides again afterwards. What the action opens (a
// lookup, the date picker) does not count as leaving the box. The button is a child of the box,
// named buttonName; it is returned for windows that need it.
QPushButton* attachBoxButton(QLineEdit* box, const QString& buttonName, std::function<void()> action);

// The box-with-button as a date box: the button opens the date picker and writes the picked day
// into the box as yyyy-mm-dd (Cancel leaves the box as it was). afterPick runs after a day was
// picked (a window that moves the focus on).
QPushButton* attachDatePicker(QLineEdit* box, const QString& buttonName = QString(),
                              std::function<void()> afterPick = {});

} // namespace md
