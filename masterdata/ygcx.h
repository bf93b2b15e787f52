#pragma once
#include "cornerlist.h"

// Lets the clerk search the employees by the beginning of their name or code and by contact,
// add, delete and export them.
class TFormygcx : public md::CornerListWindow {
    Q_OBJECT
public:
    explicit TFormygcx(QWidget* parent = nullptr);
    static forms::ListWindowConfig layout();

    // Through the Excel writer, as the clerks of this list are used to.
    void exportRows() override;

protected:
    // The contact matches whole.
    void bindSearch(plat::Dataset& dataset) const override;
};
