#pragma once
#include "entrydialog.h"

class QComboBox;

// Lets the clerk register a fuel card or change one: number, category, the balance on the card
// and a remark.
class TFormxgkxx : public md::EntryDialog {
    Q_OBJECT
public:
    explicit TFormxgkxx(QWidget* owner = nullptr);

    // The hidden button ini: empty boxes, the categories in use in the list.
    void reset();
    // 保存.
    void save();
    QComboBox* category() const { return m_category; }

private:
    QComboBox* m_category = nullptr;
};
