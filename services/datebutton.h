#pragma once
#include <QString>

#include <functional>

class QLineEdit;
class QPushButton;

// Gives a date box its small ">>>" button: the button shows while the box has the focus, opens
// the date picker, and writes the picked day into the box as yyyy-mm-dd (Cancel leaves the
// box as it was). afterPick runs after a day was picked (a window that moves the focus on).
// The button is a child of the box, named buttonName; it is returned for windows that need it.
QPushButton* attachDatePicker(QLineEdit* box, const QString& buttonName = QString(),
                              std::function<void()> afterPick = {});
