#pragma once
#include "childwindow.h"

class QLabel;
class QPushButton;

// Tells the clerk whom to ask for help with the program: the company's own system administrator,
// with the company's name and phone from the settings when they are set. It names no outside
// contact.
class TFormzxbz : public plat::ChildWindow {
    Q_OBJECT
public:
    explicit TFormzxbz(QWidget* parent = nullptr);
    void BitBtn1Click();

private:
    void showCompany();

    QLabel* m_company;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
};
