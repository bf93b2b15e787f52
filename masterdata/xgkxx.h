#pragma once
#include "entrydialog.h"

class QComboBox;

namespace plat {
class Dataset;
}

// Lets the clerk register a fuel card or change one: number, category, the balance on the card
// and a remark.
class TFormxgkxx : public forms::EntryDialog {
    Q_OBJECT
public:
    explicit TFormxgkxx(QWidget* owner = nullptr);

    // The hidden button ini: empty boxes, the categories in use in the list.
    void reset();
    // Fills the boxes from the current row of the card list (修改).
    void loadCard(const plat::Dataset& row);
    // 保存.
    void save();
    QComboBox* category() const { return m_category; }

private:
    QComboBox* m_category = nullptr;
    // The card loaded by loadCard and the balance text shown for it.
    QString m_loadedNumber;
    QString m_shownBalance;
};
