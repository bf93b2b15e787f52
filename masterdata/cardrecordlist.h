#pragma once
#include "listwindow.h"

class QLineEdit;

namespace md {

// The lists of card records by a date range (top-ups, refuellings): the list family's window
// with the two date boxes "从 … 到 …" beside the search box, opening on the last 30 days, and
// a delete that moves the card's balance back with the record.
class CardRecordListWindow : public ReferenceListWindow {
    Q_OBJECT
public:
    CardRecordListWindow(const ListWindowConfig& config, const QString& dateLabel, QWidget* parent = nullptr);

    QLineEdit* fromBox() const { return m_from; }
    QLineEdit* toBox() const { return m_to; }

protected:
    void firstShow() override;
    // The conditions of the filled date boxes (" and drq>= :rq0 ", " and drq<= :rq1 ") and
    // their days; the end day is included, since the records carry whole days.
    struct DateRange {
        QString conditions;
        QList<std::pair<QString, QDate>> days;
        void bind(plat::Dataset& dataset) const;
    };
    // Nothing (after telling the clerk) when a filled box holds no date.
    std::optional<DateRange> dateRange();
    // Whether the list has a current row to act on.
    bool hasCurrentRow() const { return dataset().active() && !dataset().isEmpty(); }

private:
    QString m_dateLabel;
    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
};

} // namespace md
