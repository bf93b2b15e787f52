#pragma once
#include "listwindow.h"

// Lets the clerk search, add, change, delete and export the drivers.
class TFormjsygl : public forms::ReferenceListWindow {
    Q_OBJECT
public:
    explicit TFormjsygl(QWidget* parent = nullptr);
    static forms::ListWindowConfig layout();
};
