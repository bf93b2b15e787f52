#pragma once
#include "listwindow.h"

// Lets the clerk look through the fuel cards with their balances, add, change, delete and
// export them.
class TFormykxxgl : public forms::ReferenceListWindow {
    Q_OBJECT
public:
    explicit TFormykxxgl(QWidget* parent = nullptr);
    static forms::ListWindowConfig layout();
};
