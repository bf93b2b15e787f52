#pragma once
#include "cornerlist.h"

// Lets the clerk search the parts catalogue by name or model, add, change, delete, export and
// import parts.
class TFormspcx : public md::CornerListWindow {
    Q_OBJECT
public:
    explicit TFormspcx(QWidget* parent = nullptr);
    static forms::ListWindowConfig layout();
};
