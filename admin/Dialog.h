#pragma once
#include "workdialog.h"

class QLineEdit;
class QPushButton;

// Asks for the password of the operator being saved in the operator window.
class TDialogfm : public plat::WorkDialog {
    Q_OBJECT
public:
    explicit TDialogfm(QWidget* parent = nullptr);
    // The typed password; meaningful only after the box was confirmed with "确定".
    QString password() const;
    QLineEdit* Edit1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

private:
    void confirm();
};
