#pragma once
#include "listwindow.h"

// Lets the clerk search, add, change, delete and export the drivers.
class TFormjsygl : public md::ReferenceListWindow {
    Q_OBJECT
public:
    explicit TFormjsygl(QWidget* parent = nullptr);
    static md::ListWindowConfig layout();
};
