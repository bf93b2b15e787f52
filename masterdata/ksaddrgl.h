#pragma once
#include "listwindow.h"

// Lets the clerk search, add, delete and export the loading addresses.
class TFormksaddrgl : public forms::ReferenceListWindow {
    Q_OBJECT
public:
    explicit TFormksaddrgl(QWidget* parent = nullptr);
    static forms::ListWindowConfig layout();
};
