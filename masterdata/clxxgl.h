#pragma once
#include "listwindow.h"

// Lets the clerk search, add, change, delete and export the own vehicles.
class TFormclxxgl : public md::ReferenceListWindow {
    Q_OBJECT
public:
    explicit TFormclxxgl(QWidget* parent = nullptr);
    static md::ListWindowConfig layout();
};
