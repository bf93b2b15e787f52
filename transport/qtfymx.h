#pragma once
#include "editbuffer.h"

#include "workdialog.h"
#include <QList>
#include <QString>

#include <optional>

class QMenu;

// One other trip expense of a transport line: a charge item and its amount.
struct TripExpense {
    QString name;
    double amount = 0;
    bool operator==(const TripExpense&) const = default;
};

// The items of a line's expense text "name,amount;..." in order. Pieces without a name are
// skipped; an amount that is not a number reads as 0.
QList<TripExpense> ParseTripExpenses(const QString& text);
// The expense text of the items; "," and ";" inside a name are written as "，" and "；" so that
// the text reads back to the same items.
QString TripExpenseText(const QList<TripExpense>& items);

// Lets the clerk list the other expenses of one transport line: charge items picked from the
// list (several at once) or typed, each with its amount.
class TFormqtfymx : public plat::WorkDialog {
    Q_OBJECT
public:
    static constexpr int Confirmed = 6;
    static constexpr int Back = 7;

    explicit TFormqtfymx(QWidget* owner = nullptr);

    plat::EditBufferGrid* grid() const { return m_grid; }
    plat::EditBufferModel* buffer() const { return m_buffer; }

    // A fresh buffer of blank rows.
    void iniClick();
    // Shows the buffer as it stands.
    void ini2Click();
    // The ellipsis of 其它收费名称: the charge items picked in the multi-select list.
    void DBGrid1EditButtonClick(int column);
    void N1Click();
    void N2Click();

    // The whole exchange with a line: its text into the buffer, the dialog, and on 确定 the
    // confirmed items (rows without a name or with amount 0 dropped); nothing on 返回.
    static std::optional<QList<TripExpense>> editExpenses(QWidget* owner, const QString& text);
    // The buffer's items on 确定, in entry order.
    QList<TripExpense> confirmedItems();

private:
    void showMenu(const QPoint& at);

    plat::EditBufferModel* m_buffer = nullptr;
    plat::EditBufferGrid* m_grid = nullptr;
    QMenu* m_menu = nullptr;
};
