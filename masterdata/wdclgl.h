#pragma once
#include "listwindow.h"

// Lets the clerk search, add, change, delete and export the external fleet vehicles.
class TFormwdclgl : public md::ReferenceListWindow {
    Q_OBJECT
public:
    explicit TFormwdclgl(QWidget* parent = nullptr);
    static md::ListWindowConfig layout();
};
