#pragma once
#include "listwindow.h"

// Lets the clerk search, add, delete and export the repair shops.
class TFormwxcgl : public md::ReferenceListWindow {
    Q_OBJECT
public:
    explicit TFormwxcgl(QWidget* parent = nullptr);
    static md::ListWindowConfig layout();
};
