#pragma once
#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QPushButton;
class QSpinBox;

// The calendar through which the clerk picks a date for a date box: it starts at today, moves
// by month or year, and returns the chosen day in SelectedDate when closed with OK.
class TBrDateForm : public QDialog {
    Q_OBJECT
public:
    explicit TBrDateForm(QWidget* owner = nullptr);

    QDate SelectedDate;

    QCalendarWidget* Calendar = nullptr;
    QSpinBox* nf = nullptr;
    QSpinBox* yf = nullptr;
    QSpinBox* rq = nullptr;
    QPushButton* PrevMonthBtn = nullptr;
    QPushButton* NextMonthBtn = nullptr;
    QPushButton* prioryear = nullptr;
    QPushButton* nextyear = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* cancelBtn = nullptr;

    // Opens the picker modally over the owner; the picked date, or an invalid date when the
    // clerk cancelled.
    static QDate pick(QWidget* owner);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void moveTo(const QDate& date);
    void showParts();
};
