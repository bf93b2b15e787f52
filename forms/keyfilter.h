#pragma once
#include <QChar>

class QLineEdit;

// What a numeric box accepts, one typed character at a time: a refused character comes back
// as the null character. Neither looks at where the character goes or what the box holds.
QChar FilterDecimalKey(QChar key); // digits, "." and backspace
QChar FilterNumericKey(QChar key); // digits, "-", ".", backspace and Esc

// Binds a filter to a box: typed characters it refuses never reach the box, and the input
// method is switched off there so that nothing bypasses the filter.
void installDecimalKeyFilter(QLineEdit* box);
void installNumericKeyFilter(QLineEdit* box);
