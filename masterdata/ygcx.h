#pragma once
#include "listwindow.h"

// Lets the clerk search the employees by the beginning of their name or code and by contact,
// add, delete and export them.
class TFormygcx : public md::ReferenceListWindow {
    Q_OBJECT
public:
    explicit TFormygcx(QWidget* parent = nullptr);
    static md::ListWindowConfig layout();
};
