#pragma once
#include "entrydialog.h"

// Lets the clerk load money onto a fuel card: the card, the gas station, the amount and the day.
class TFormxzcz : public forms::EntryDialog {
    Q_OBJECT
public:
    explicit TFormxzcz(QWidget* owner = nullptr);

    // The hidden button ini: the gas stations, empty boxes, today's date.
    void reset();
    void BitBtn1Click(); // 保存
    void BitBtn3Click(); // 选择: the card lookup
    void BitBtn4Click(); // >>>: the date picker
};
