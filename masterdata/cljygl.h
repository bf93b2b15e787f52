#pragma once
#include "daterangelist.h"

// Lets the clerk look through the refuellings by plate, card and date with their total amount,
// record refuellings, delete one (its amount goes back onto the card) and export the list.
class TFormcljygl : public forms::DateRangeListWindow {
    Q_OBJECT
public:
    explicit TFormcljygl(QWidget* parent = nullptr);
    static forms::ListWindowConfig layout();
    static forms::DateRangeConfig range();

    void search() override;
    // Panel 1 of the status bar: the total amount of the last search.
    QString totalText() const { return footerText(0); }

protected:
    void deleteCurrentRow() override;
};
