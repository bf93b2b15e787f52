#pragma once
#include "entrydialog.h"

class QComboBox;
class QLineEdit;

namespace plat {
class Dataset;
}

// Lets the clerk record an invoice received or issued, or change one: counterparty, date, code
// and number, the amount without tax and the rate, from which the tax and the total follow as
// they type.
class TFormxzfp : public forms::EntryDialog {
    Q_OBJECT
public:
    explicit TFormxzfp(QWidget* owner = nullptr);

    void BitBtn1Click(); // 重填: a new register number and empty boxes
    void BitBtn2Click(); // 保存
    void BitBtn9Click(); // the customer lookup
    // The tax from the amount and the rate, then the total; run by every change of the amount,
    // the rate or the tax.
    void comjeClick();

    // Change mode: the invoice of the list's current row, to be replaced by the save.
    void fillFrom(const plat::Dataset& row);
    bool changing() const { return m_changing; }

private:
    QComboBox* m_fplb = nullptr;
    QComboBox* m_fplx = nullptr;
    QLineEdit* m_djh = nullptr;
    bool m_changing = false;
    int m_computing = 0;
};
