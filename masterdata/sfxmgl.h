#pragma once
#include "listwindow.h"

// Lets the clerk search, add, delete and export the other charge items.
class TFormsfxmgl : public forms::ReferenceListWindow {
    Q_OBJECT
public:
    explicit TFormsfxmgl(QWidget* parent = nullptr);
    static forms::ListWindowConfig layout();
};
