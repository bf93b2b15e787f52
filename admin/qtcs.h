#pragma once
#include "childwindow.h"

class QLineEdit;
class QPushButton;

// Lets the clerk set the company name, address and phone printed in report headers.
class TFormqtcs : public plat::ChildWindow {
    Q_OBJECT
public:
    explicit TFormqtcs(QWidget* parent = nullptr);
    void BitBtn5Click();

protected:
    void firstShow() override;
    void closeDatasets() override;

private:
    QLineEdit* Edit5;
    QLineEdit* Edit6;
    QLineEdit* Edit7;
    QPushButton* BitBtn5;
    QPushButton* BitBtn6;
};
