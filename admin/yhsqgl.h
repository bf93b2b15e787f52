#pragma once
#include "childwindow.h"

class DatasetList;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Lets the administrator grant main-menu functions to an operator, a group at a time or all at
// once, and take them back again.
class Tyhsqglfm : public plat::ChildWindow {
    Q_OBJECT
public:
    explicit Tyhsqglfm(QWidget* parent = nullptr);

    void SB1Click();
    void sb2Click();
    void SB3Click();
    void SB4Click();

protected:
    void firstShow() override;
    void closeDatasets() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class List { None, Groups, Functions, Rights };
    void chooseOperator();
    void entered(List list);
    void loadFunctions();
    void reloadRights();
    void writeRight(const QString& code, const QString& funcename, const QString& funccname);
    void grantGroup();
    void grantFunction();
    void doubleClicked(List list);
    bool refusedRevoke();
    QString code() const;

    QComboBox* ComboBox1;
    QLineEdit* Edit1;
    DatasetList* Look1;
    DatasetList* look3;
    DatasetList* Look2;
    QLabel* m_labels[3];
    QPushButton* SB1;
    QPushButton* sb2;
    QPushButton* SB3;
    QPushButton* SB4;
    QPushButton* BitBtn1;
    List m_last = List::None;
};
