#pragma once
#include "listwindow.h"

// Lets the clerk search, add, delete and export the materials.
class TFormspxxcx : public forms::ReferenceListWindow {
    Q_OBJECT
public:
    explicit TFormspxxcx(QWidget* parent = nullptr);
    static forms::ListWindowConfig layout();
};
