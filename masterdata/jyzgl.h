#pragma once
#include "listwindow.h"

// Lets the clerk search, add, delete and export the gas stations.
class TFormjyzgl : public md::ReferenceListWindow {
    Q_OBJECT
public:
    explicit TFormjyzgl(QWidget* parent = nullptr);
    static md::ListWindowConfig layout();
};
