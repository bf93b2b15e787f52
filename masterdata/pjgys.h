#pragma once
#include "listwindow.h"

// Lets the clerk search, add, delete and export the parts suppliers.
class TFormpjgys : public forms::ReferenceListWindow {
    Q_OBJECT
public:
    explicit TFormpjgys(QWidget* parent = nullptr);
    static forms::ListWindowConfig layout();
};
