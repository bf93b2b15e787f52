#pragma once
#include "listwindow.h"

// Lets the clerk search, add, delete and export the parts suppliers.
class TFormpjgys : public md::ReferenceListWindow {
    Q_OBJECT
public:
    explicit TFormpjgys(QWidget* parent = nullptr);
    static md::ListWindowConfig layout();
};
