#pragma once
#include "listwindow.h"

// Lets the clerk search, add, delete and export the other charge items.
class TFormsfxmgl : public md::ReferenceListWindow {
    Q_OBJECT
public:
    explicit TFormsfxmgl(QWidget* parent = nullptr);
    static md::ListWindowConfig layout();
};
