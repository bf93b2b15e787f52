#pragma once
#include "listwindow.h"

// Lets the clerk search, add, change, delete and export the own vehicles.
class TFormclxxgl : public forms::ReferenceListWindow {
    Q_OBJECT
public:
    explicit TFormclxxgl(QWidget* parent = nullptr);
    static forms::ListWindowConfig layout();
};
