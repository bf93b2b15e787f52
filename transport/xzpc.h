#pragma once
#include "entrydialog.h"

#include <optional>

struct DispatchOrder;

// Lets the clerk enter or change one dispatch order, print it and design its print.
class TFormxzpc : public forms::EntryDialog {
    Q_OBJECT
public:
    explicit TFormxzpc(QWidget* owner = nullptr);

    // A dialog opened by 修改 stores back into its order; one opened by 新增 only ever adds.
    void setModifying(bool modifying) { m_modifying = modifying; }
    bool modifying() const { return m_modifying; }
    void setBoxText(const QString& box, const QString& text);

    void iniClick();           // reset: a new dispatch number, today, empty boxes
    void BitBtn2Click();       // 内调: own vehicles
    void BitBtn3Click();       // 外调: external fleet vehicles
    void BitBtn6Click();       // driver
    void BitBtn5Click();       // start address
    void BitBtn7Click();       // arrival address
    void BitBtn4Click();       // customer
    void spSkinButton4Click(); // 保存
    void spSkinButton2Click(); // 打印派车单
    void spSkinButton3Click(); // 派车单设计

private:
    void vehicleLookup(bool own);
    // The boxes checked and converted; nothing after telling the clerk what is wrong.
    std::optional<DispatchOrder> checkedOrder();
    bool m_modifying = false;
};
