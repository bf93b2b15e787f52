#pragma once
#include "daterangelist.h"

// Lets the clerk look through the top-ups of fuel cards by card number and date, add top-ups,
// delete one (its amount comes off the card again) and export the list.
class TFormkjygl : public forms::DateRangeListWindow {
    Q_OBJECT
public:
    explicit TFormkjygl(QWidget* parent = nullptr);
    static forms::ListWindowConfig layout();
    static forms::DateRangeConfig range();

protected:
    void deleteCurrentRow() override;
};
