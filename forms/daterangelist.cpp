/*
 * DateRangeListWindow extends the reference list with a from/to date pair, optional filter boxes
 * and, when sums are configured, a status bar of totals. firstShow clears the boxes, fills a
 * recent span of days and searches. search builds one WHERE clause, opens the list with it, then
 * runs the same clause with the same parameters through the shared dbhouse->qsum dataset to fill
 * the totals.
 */
#include "daterangelist.h"

#include "contentkind.h"

#include "boxbutton.h"
#include "decimalsum.h"
#include "likepattern.h"
#include "checks.h"
#include "dbware.h"
#include "fieldtext.h"
#include "lookupcall.h"
#include "querysupport.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

using namespace Qt::StringLiterals;

namespace forms {

DateRangeListWindow::DateRangeListWindow(const ListWindowConfig& config, const DateRangeConfig& range, QWidget* parent)
    : ReferenceListWindow(config, parent), m_range(range)
{
    // The date boxes stand right after the search box, the filter boxes after them.
    QBoxLayout* row = searchRow();
    m_from = new QLineEdit(this);
    m_from->setObjectName(u"Edit2"_s);
    m_to = new QLineEdit(this);
    m_to->setObjectName(u"Edit3"_s);
    // Each insertion advances at, so the labels and boxes land in order right after the search
    // box.
    int at = row->indexOf(searchBox()) + 1;
    row->insertWidget(at++, new QLabel(range.dateLabel + u"从"_s, this));
    row->insertWidget(at++, m_from);
    row->insertWidget(at++, new QLabel(u"到"_s, this));
    row->insertWidget(at++, m_to);
    attachDatePicker(m_from, u"BitBtn7"_s, [this] { m_to->setFocus(); });
    attachDatePicker(m_to, u"BitBtn8"_s);
    for (const FilterBox& filter : range.filters) {
        auto* box = new QLineEdit(this);
        box->setObjectName(filter.name);
        plat::setBoxContent(box, filter.content);
        row->insertWidget(at++, new QLabel(filter.label, this));
        row->insertWidget(at++, box);
        m_filters << box;
    }

    // Without sums there is no status bar, so m_sums stays empty and search skips the totals
    // query.
    if (range.sums.isEmpty())
        return;
    auto* status = new QStatusBar(this);
    status->setObjectName(u"sb1"_s);
    status->setSizeGripEnabled(false);
    // The panels share the window's width, each at least as wide as its caption or an amount.
    for (const FooterSum& sum : range.sums) {
        auto* caption = new QLabel(sum.caption, status);
        caption->setAlignment(Qt::AlignCenter);
        caption->setFrameShape(QFrame::Panel);
        caption->setFrameShadow(QFrame::Raised);
        caption->setMinimumWidth(caption->fontMetrics().horizontalAdvance(sum.caption) + 12);
        auto* value = new QLabel(status);
        value->setMinimumWidth(plat::contentTextWidth(plat::ContentKind::Money, value->fontMetrics()) + 12);
        plat::setBoxContent(value, plat::ContentKind::Money);
        status->addWidget(caption, 1);
        status->addWidget(value, 1);
        m_sums << value;
    }
    layout()->addWidget(status);
}

QLineEdit* DateRangeListWindow::filterBox(const QString& name) const
{
    for (QLineEdit* box : m_filters)
        if (box->objectName() == name)
            return box;
    return nullptr;
}

// An index outside m_sums gives an empty text, because QList::value returns a null pointer.
QString DateRangeListWindow::footerText(int sum) const
{
    return m_sums.value(sum) ? m_sums.value(sum)->text() : QString();
}

void DateRangeListWindow::firstShow()
{
    searchBox()->clear();
    for (QLineEdit* box : m_filters)
        box->clear();
    showRecentDays(m_from, m_to, m_range.daysShown);
    search();
}

void DateRangeListWindow::search()
{
    // The end day is included, since the records carry whole days.
    const QString column = m_range.dateColumn;
    const struct {
        QLineEdit* box;
        QString condition;
        QString param;
    } bounds[] = {{m_from, u" and %1>= :rq0 "_s.arg(column), u"rq0"_s}, {m_to, u" and %1<= :rq1 "_s.arg(column), u"rq1"_s}};
    QString conditions = m_range.searchCondition;
    QList<std::pair<QString, QString>> filterParams;
    // Filter box i belongs to m_range.filters[i] because the constructor created the boxes in that
    // order. An empty box adds no condition at all.
    for (int i = 0; i < m_filters.size(); ++i) {
        const QString text = m_filters[i]->text();
        if (text.isEmpty())
            continue;
        const FilterBox& filter = m_range.filters[i];
        conditions += filter.condition;
        filterParams.append({filter.param, filter.prefix ? plat::likePrefix(text) : plat::likeContains(text)});
    }
    addFilters(conditions, filterParams);
    QList<std::pair<QString, QDate>> days;
    // The dates are checked only after the filters are gathered but before the list is closed. An
    // invalid date therefore returns while the list still shows its previous rows, and an empty
    // bound is simply left out.
    for (const auto& b : bounds) {
        if (b.box->text().isEmpty())
            continue;
        const std::optional<QDate> day = requireDate(b.box, m_range.dateLabel + u"不是有效的日期！"_s);
        if (!day)
            return;
        conditions += b.condition;
        days.append({b.param, *day});
    }
    // A single binder serves both statements, so the list and its sums always use the same
    // parameters.
    auto bind = [&](plat::Dataset& ds) {
        bindSearch(ds);
        for (const auto& [param, text] : filterParams)
            ds.setText(param, text);
        for (const auto& [param, day] : days)
            ds.setDate(param, day);
    };

    plat::Dataset& list = dataset();
    list.close();
    list.setSql(u"select * from "_s + m_range.table + u" "_s + conditions + m_range.order);
    bind(list);
    list.open();
    if (m_sums.isEmpty())
        return;
    // Each sum rounded to its addends' decimals, as a list rounds its footer.
    QStringList sums;
    // Each sum gets the alias expr1001, expr1002 and so on; those aliases are read back below.
    for (int i = 0; i < m_range.sums.size(); ++i)
        sums << plat::roundedSumSql(m_range.sums[i].expression, u"expr%1"_s.arg(1001 + i));
    plat::Dataset& sum = *dbhouse->qsum;
    sum.close();
    sum.setSql(u"select "_s + sums.join(u", "_s) + u" from "_s + m_range.table + u" "_s + conditions);
    bind(sum);
    sum.open();
    for (int i = 0; i < m_sums.size(); ++i) {
        const int column = sum.fieldIndex(u"expr%1"_s.arg(1001 + i));
        // When no rows match, the SUM comes back null, and the panel then shows 0.
        plat::setBoxNumber(m_sums[i], sum.isEmpty() || sum.isNullAt(0, column) ? 0.0 : sum.numberOrZeroAt(0, column));
    }
    sum.close();
}

} // namespace forms
