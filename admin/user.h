/*
 * Declares the window for keeping operators. Public click handlers for its six buttons call
 * private helpers that browse, save, remove and change passwords, working over a grid, three edit
 * boxes and two combo boxes.
 */
#pragma once
#include "childwindow.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace plat {
class ListGrid;
}

// Lets the administrator keep the operators: code, name, the identifier that goes into document
// numbers, and the password.
class Tuserfm : public plat::ChildWindow {
    Q_OBJECT
public:
    explicit Tuserfm(QWidget* parent = nullptr);

    void NewClick();
    void ModifyClick();
    void DeleteClick();
    void CancelClick();
    void SaveClick();
    void PasswordClick();

protected:
    void firstShow() override;
    void closeDatasets() override;

private:
    enum class Pending { None, New, Change };
    void rowClicked();
    void showRow();
    void browseMode();
    void reopen();
    void save();
    void remove();
    void changePassword();

    QLineEdit* DBEdit1;
    QLineEdit* DBEdit2;
    QLineEdit* DBEdit3;
    plat::ListGrid* DBGrid1;
    QComboBox* m_scope;
    QComboBox* m_warehouse;
    // Starts as None. New and Change record which kind of edit is under way.
    Pending m_pending = Pending::None;
    QString m_clickedCode;
    bool m_showing = false;
};
