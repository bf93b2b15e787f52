#pragma once
#include "entrydialog.h"

class QComboBox;

// Lets the clerk enter parts one after the other; a part of the same name and model replaces
// the stored one.
class TFormxzsp : public forms::EntryDialog {
    Q_OBJECT
public:
    explicit TFormxzsp(QWidget* owner = nullptr);
    // The hidden button ini: empties the boxes and lists the stored units.
    void reset();
    void save();

    QComboBox* unitBox() const { return m_unit; }

private:
    QComboBox* m_unit = nullptr;
};
