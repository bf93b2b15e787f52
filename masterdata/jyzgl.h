#pragma once
#include "listwindow.h"

// Lets the clerk search, add, delete and export the gas stations.
class TFormjyzgl : public forms::ReferenceListWindow {
    Q_OBJECT
public:
    explicit TFormjyzgl(QWidget* parent = nullptr);
    static forms::ListWindowConfig layout();
};
