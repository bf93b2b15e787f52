#pragma once
#include "contentkind.h"
#include "listwindow.h"

class QLabel;
class QLineEdit;

namespace forms {

// A box beside the dates that narrows the list when it is filled: its condition joins the search
// with its own parameter.
struct FilterBox {
    QString label;      // "卡号"
    QString name;       // "Edit4"
    QString condition;  // " and kh like :kh "
    QString param;      // "kh"
    bool prefix = false; // the column begins with the text (otherwise contains it)
    plat::ContentKind content = plat::ContentKind::Text; // what is typed into it
};

// A sum of the searched rows shown in the footer: caption and expression ("jyje").
struct FooterSum {
    QString caption;
    QString expression;
};

// What a date-range list adds to the list configuration. The search runs
// "select * from <table> <searchCondition> <filters> <dates> <order>", the name box binding the
// configuration's search parameters; the footer sums run over the same rows.
struct DateRangeConfig {
    QString table;
    QString searchCondition;                 // "where cphm like :cphm "
    QString dateLabel;                       // "加油日期": the caption before "从", and the refusal
    QString dateColumn = QStringLiteral("drq");
    QList<FilterBox> filters;
    QList<FooterSum> sums;
    QString order = QStringLiteral(" order by iid ");
    int daysShown = 30;                      // the window opens on the last days
};

// The lists of dated records (top-ups, refuellings; transport, dispatch, repair, invoice and
// ledger lists): the list family's window with the two date boxes "从 … 到 …" beside the search
// box, opening on the last days, the filter boxes after them and the footer sums below the grid.
class DateRangeListWindow : public ReferenceListWindow {
    Q_OBJECT
public:
    DateRangeListWindow(const ListWindowConfig& config, const DateRangeConfig& range, QWidget* parent = nullptr);

    QLineEdit* fromBox() const { return m_from; }
    QLineEdit* toBox() const { return m_to; }
    QLineEdit* filterBox(const QString& name) const;
    // The text of a footer sum of the last search.
    QString footerText(int sum) const;

    // The dates are checked first: a filled box that holds no date is refused and nothing runs.
    void search() override;

protected:
    void firstShow() override;
    // Conditions of a window's own filter boxes (a type box, a box matching two columns): each
    // appends its condition and its text parameters; the sums run over the same rows.
    virtual void addFilters(QString& conditions, QList<std::pair<QString, QString>>& params) const
    {
        Q_UNUSED(conditions);
        Q_UNUSED(params);
    }

private:
    const DateRangeConfig m_range;
    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
    QList<QLineEdit*> m_filters;
    QList<QLabel*> m_sums;
};

} // namespace forms
