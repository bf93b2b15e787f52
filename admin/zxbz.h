#pragma once
#include "childwindow.h"

class QPushButton;

// Tells the clerk how to reach the software's technical support, with links to its web page and
// its QQ chat.
class TFormzxbz : public plat::ChildWindow {
    Q_OBJECT
public:
    explicit TFormzxbz(QWidget* parent = nullptr);
    void BitBtn1Click();

    static const QString kSupportPage;
    static const QString kSupportChat;

private:
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
};
