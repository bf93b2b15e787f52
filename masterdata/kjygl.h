#pragma once
#include "cardrecordlist.h"

// Lets the clerk look through the top-ups of fuel cards by card number and date, add top-ups,
// delete one (its amount comes off the card again) and export the list.
class TFormkjygl : public md::CardRecordListWindow {
    Q_OBJECT
public:
    explicit TFormkjygl(QWidget* parent = nullptr);
    static md::ListWindowConfig layout();

    void search() override;
    void remove() override;
};
