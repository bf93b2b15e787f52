#pragma once
#include "editbuffer.h"
#include "yssave.h"

#include "workdialog.h"
#include <QHash>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Lets the clerk enter a whole trip, or change a stored one: the header values and up to 30
// transport lines, picked through lookups, with freight, income, expense, profit and outstanding
// amount derived as each line is posted; 保存 stores every line as a transport order and books
// what was received.
class TFormxzclys : public plat::WorkDialog {
    Q_OBJECT
public:
    explicit TFormxzclys(QWidget* owner = nullptr);

    // 重填: a new whole trip with 30 blank lines.
    void BitBtn1Click();
    // The reset without blank lines, before a stored trip is loaded.
    void BitBtn4Click();
    // 修改 from the list: the stored trip of the clicked line, with its header values, and 30
    // blank lines after it.
    void LoadTrip(const StoredTripHeader& clicked);
    // 保存.
    void BitBtn2Click();
    // 返回.
    void BitBtn3Click();
    // The lookups behind the grid's ellipsis buttons, by column.
    void DBGrid2EditButtonClick(int column);
    void N1Click();
    void N2Click();
    void BitBtn5Click();

    plat::EditBufferGrid* grid() const { return m_grid; }
    plat::EditBufferModel* buffer() const { return m_buffer; }
    QString totalText() const;

private:
    void showTotal();
    void resetHeader();
    void loadPayees();
    void Edit4Change();
    void lookupInto(const QString& field, const QString& next);

    plat::EditBufferModel* m_buffer = nullptr;
    plat::EditBufferGrid* m_grid = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QComboBox* cbyf = nullptr;
    QComboBox* cbskr = nullptr;
    QLineEdit* edjh = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLabel* m_total = nullptr;
    bool m_modifying = false;
    bool m_inEdit4Change = false;
    // 收款金额 of each stored order as 修改 loaded it.
    QHash<QString, double> m_loadedReceived;
};
