#pragma once
#include "cardrecordlist.h"

class QLabel;

// Lets the clerk look through the refuellings by plate, card and date with their total amount,
// record refuellings, delete one (its amount goes back onto the card) and export the list.
class TFormcljygl : public md::CardRecordListWindow {
    Q_OBJECT
public:
    explicit TFormcljygl(QWidget* parent = nullptr);
    static md::ListWindowConfig layout();

    void search() override;
    void remove() override;
    // Panel 1 of the status bar: the total amount of the last search.
    QString totalText() const;
    QLineEdit* cardBox() const { return m_card; }

protected:
    void firstShow() override;

private:
    QLineEdit* m_card = nullptr;
    QLabel* m_total = nullptr;
};
