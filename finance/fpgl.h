#pragma once
#include "daterangelist.h"

class QComboBox;

// Lets the clerk look through the invoice register by counterparty, date, type and code or
// number with the totals of amount, tax and total, record and change invoices, delete one and
// export the list.
class TFormfpgl : public forms::DateRangeListWindow {
    Q_OBJECT
public:
    explicit TFormfpgl(QWidget* parent = nullptr);
    static forms::ListWindowConfig layout();
    static forms::DateRangeConfig range();

    QComboBox* typeBox() const { return m_fplx; }
    QLineEdit* codeBox() const { return m_code; }
    // Panels 1, 3 and 5 of the status bar: the totals of the last search.
    QString amountTotal() const { return footerText(0); }
    QString taxTotal() const { return footerText(1); }
    QString grossTotal() const { return footerText(2); }

protected:
    void firstShow() override;
    void addFilters(QString& conditions, QList<std::pair<QString, QString>>& params) const override;

private:
    QComboBox* m_fplx = nullptr;
    QLineEdit* m_code = nullptr;
};
