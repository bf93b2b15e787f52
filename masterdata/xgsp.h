#pragma once
#include "entrydialog.h"

class QComboBox;

// Lets the clerk change the unit and price of a stored part.
class TFormxgsp : public forms::EntryDialog {
    Q_OBJECT
public:
    explicit TFormxgsp(QWidget* owner = nullptr);
    void save();

    QComboBox* unitBox() const { return m_unit; }

private:
    QComboBox* m_unit = nullptr;
};
