#pragma once
#include "listwindow.h"

// Lets the clerk search, add, delete and export the arrival addresses.
class TFormjsaddrgl : public forms::ReferenceListWindow {
    Q_OBJECT
public:
    explicit TFormjsaddrgl(QWidget* parent = nullptr);
    static forms::ListWindowConfig layout();
};
