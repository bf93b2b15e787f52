#pragma once
#include <QString>

#include <functional>

class QLineEdit;
class QWidget;
class QPushButton;

namespace plat {
enum class ContentKind;
}

namespace forms {

// A new box named name, holding content of the kind (its input method and checks).
QLineEdit* contentBox(QWidget* parent, const QString& name, plat::ContentKind content);

// How long a box's ">>>" button stays once the box has the focus: while the box (or the button)
// keeps it and until it is pressed, or for as long as the window lives.
enum class ButtonShown { WhileFocused, OnceFocused };

// Gives a box its small ">>>" button: the button shows when the box gets the focus, runs the
// action when pressed and, unless it stays once shown, hides again afterwards and when the focus
// leaves box and button. What the action opens (a lookup, the date picker) does not count as
// leaving the box. The button is a child of the box, named buttonName; it is returned for windows
// that need it.
QPushButton* attachBoxButton(QLineEdit* box, const QString& buttonName, std::function<void()> action,
                             ButtonShown shown = ButtonShown::WhileFocused);

// The box-with-button as a date box: the button opens the date picker and writes the picked day
// into the box as yyyy-mm-dd (Cancel leaves the box as it was). afterPick runs after a day was
// picked (a window that moves the focus on).
QPushButton* attachDatePicker(QLineEdit* box, const QString& buttonName = QString(),
                              std::function<void()> afterPick = {});

} // namespace forms
