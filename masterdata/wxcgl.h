#pragma once
#include "listwindow.h"

// Lets the clerk search, add, delete and export the repair shops.
class TFormwxcgl : public forms::ReferenceListWindow {
    Q_OBJECT
public:
    explicit TFormwxcgl(QWidget* parent = nullptr);
    static forms::ListWindowConfig layout();
};
