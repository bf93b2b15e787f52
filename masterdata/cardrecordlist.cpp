/*
 * Adds a date range after the search box of a reference list of card records. On first show the
 * range runs from 30 days before today up to today, and a search follows. dateRange turns the
 * filled boxes into SQL conditions plus the dates for their parameters. An empty box adds nothing,
 * and an unreadable date shows a message, puts the focus on that box and gives no range. Bind the
 * parameters with DateRange::bind on the dataset that runs those conditions.
 */
#include "cardrecordlist.h"

#include "clock.h"
#include "boxbutton.h"
#include "messages.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace md {

CardRecordListWindow::CardRecordListWindow(const ListWindowConfig& config, const QString& dateLabel, QWidget* parent)
    : ReferenceListWindow(config, parent), m_dateLabel(dateLabel)
{
    // The date boxes stand right after the search box.
    QBoxLayout* row = searchRow();
    m_from = new QLineEdit(this);
    m_from->setObjectName(u"Edit2"_s);
    m_to = new QLineEdit(this);
    m_to->setObjectName(u"Edit3"_s);
    // Each insert moves the index on, so the labels and boxes follow the search box in this order.
    int at = row->indexOf(searchBox()) + 1;
    row->insertWidget(at++, new QLabel(dateLabel + u"从"_s, this));
    row->insertWidget(at++, m_from);
    row->insertWidget(at++, new QLabel(u"到"_s, this));
    row->insertWidget(at++, m_to);
    // After a date is picked in the first box, the focus moves on to the second.
    attachDatePicker(m_from, u"BitBtn7"_s, [this] { m_to->setFocus(); });
    attachDatePicker(m_to, u"BitBtn8"_s);
}

void CardRecordListWindow::firstShow()
{
    searchBox()->clear();
    m_from->setText(plat::dateText(plat::today().addDays(-30)));
    m_to->setText(plat::dateText(plat::today()));
    search();
}

std::optional<CardRecordListWindow::DateRange> CardRecordListWindow::dateRange()
{
    // The from bound comes first, so its condition precedes the to bound's condition in the text.
    const struct {
        QLineEdit* box;
        const char16_t* condition;
        const char16_t* param;
    } bounds[] = {{m_from, u" and drq>= :rq0 ", u"rq0"}, {m_to, u" and drq<= :rq1 ", u"rq1"}};
    DateRange range;
    for (const auto& b : bounds) {
        if (b.box->text().isEmpty())
            continue;
        const std::optional<QDate> date = plat::parseDate(b.box->text());
        if (!date) {
            // The message names the date label, not which of the two boxes was wrong; the focus
            // shows that.
            plat::showInfo(this, m_dateLabel + u"不是有效的日期！"_s);
            b.box->setFocus();
            return std::nullopt;
        }
        range.conditions += QString::fromUtf16(b.condition);
        // The parameter name must be the one in the condition, for example rq0 for " and drq>=
        // :rq0 ".
        range.days.append({QString::fromUtf16(b.param), *date});
    }
    return range;
}

void CardRecordListWindow::DateRange::bind(plat::Dataset& dataset) const
{
    // Only the dates of filled boxes are bound; with both boxes empty nothing is bound.
    for (const auto& [param, day] : days)
        dataset.setDate(param, day);
}

} // namespace md
