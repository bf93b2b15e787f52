#pragma once
#include "entrydialog.h"

// Lets the clerk record a refuelling: the day, the vehicle, its driver, the fuel card that paid,
// the grade, amount and litres.
class TFormxzcljy : public forms::EntryDialog {
    Q_OBJECT
public:
    explicit TFormxzcljy(QWidget* owner = nullptr);

    void BitBtn1Click(); // 重填
    void BitBtn2Click(); // 保存
    void BitBtn5Click(); // the vehicle lookup
    void BitBtn6Click(); // the driver lookup
    void BitBtn7Click(); // the card lookup
};
