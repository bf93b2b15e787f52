#pragma once
#include "workdialog.h"

class QLineEdit;
class QPushButton;

// Asks for an operator's old password and twice for the new one.
class Tmmlr1_fm : public plat::WorkDialog {
    Q_OBJECT
public:
    explicit Tmmlr1_fm(QWidget* parent = nullptr);
    // Set only when the check passed and the box closed with "确定".
    bool confirmed() const { return m_confirmed; }
    QString oldPassword() const { return m_old; }
    QString newPassword() const { return m_new; }

    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QPushButton* BitBtn1;

private:
    void confirm();
    bool m_confirmed = false;
    QString m_old;
    QString m_new;
};
