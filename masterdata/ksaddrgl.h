#pragma once
#include "listwindow.h"

// Lets the clerk search, add, delete and export the loading addresses.
class TFormksaddrgl : public md::ReferenceListWindow {
    Q_OBJECT
public:
    explicit TFormksaddrgl(QWidget* parent = nullptr);
    static md::ListWindowConfig layout();
};
