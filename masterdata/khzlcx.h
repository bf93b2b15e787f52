#pragma once
#include "listwindow.h"

// Lets the clerk search, add, change, delete and export the customers.
class TFormkhzlcx : public forms::ReferenceListWindow {
    Q_OBJECT
public:
    explicit TFormkhzlcx(QWidget* parent = nullptr);
    static forms::ListWindowConfig layout();
};
