#pragma once
#include "listwindow.h"

// Lets the clerk search, add, change, delete and export the external fleet vehicles.
class TFormwdclgl : public forms::ReferenceListWindow {
    Q_OBJECT
public:
    explicit TFormwdclgl(QWidget* parent = nullptr);
    static forms::ListWindowConfig layout();
};
