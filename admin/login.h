#pragma once
#include "workdialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace plat {
class MainFrame;
}

// The login window: the clerk types the operator code, the password and the server computer;
// a correct password lets the operator work with the menu items that the rights grant.
class Tloginfm : public plat::WorkDialog {
    Q_OBJECT
public:
    Tloginfm(QWidget* owner, plat::MainFrame& frame);
    ~Tloginfm() override;

    // One login attempt.
    void BitBtn1Click();
    // Leaves without logging in: the program ends.
    void BitBtn2Click();
    // Switches the main menu's items to the rights of OperatorCode.
    void ApplyMenuRights();

    int failureCount() const { return m_failures; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void attempt();
    bool connectServer(QString* error);
    void writeLogRow();

    QWidget* m_owner;
    plat::MainFrame& m_frame;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QPushButton* spSkinButton3;
    QPushButton* spSkinButton1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QLabel* lts;
    QTimer* Timer1;
    int m_failures = 0;
    bool m_attempted = false;
    bool m_closed = false;
};
