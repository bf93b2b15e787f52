#pragma once
#include "entrydialog.h"

// Lets the clerk enter employees one after the other, with the pinyin code filled from the name.
class TFormxzyg : public forms::EntryDialog {
    Q_OBJECT
public:
    explicit TFormxzyg(QWidget* owner = nullptr);
    void save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void clearBoxes();
};
