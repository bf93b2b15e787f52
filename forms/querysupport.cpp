#include "querysupport.h"

#include "boxbutton.h"
#include "clock.h"
#include "contentkind.h"
#include "dberror.h"
#include "dbware.h"
#include "decimalsum.h"
#include "fieldtext.h"
#include "guard.h"
#include "likepattern.h"
#include "lookup.h"
#include "messages.h"
#include "pushbutton.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace forms {

plat::GridColumn col(const QString& caption, const QString& field, int width)
{
    plat::GridColumn c;
    c.caption = caption;
    c.field = field;
    c.width = width;
    return c;
}

plat::GridColumn sumCol(const QString& caption, const QString& field, int width)
{
    plat::GridColumn c = col(caption, field, width);
    c.footer = plat::GridColumn::Footer::Sum;
    return c;
}

plat::GridColumn holding(plat::GridColumn column, plat::ContentKind content)
{
    column.content = content;
    column.width = 0;
    return column;
}

plat::GridColumn kindCol(const QString& caption, const QString& field, plat::ContentKind content)
{
    return holding(col(caption, field), content);
}

plat::GridColumn amountCol(const QString& caption, const QString& field)
{
    return kindCol(caption, field, plat::ContentKind::Money);
}

plat::GridColumn moneyCol(const QString& caption, const QString& field)
{
    return holding(sumCol(caption, field), plat::ContentKind::Money);
}

plat::GridColumn textCol(const QString& caption, const QString& field, const QString& footer, int width)
{
    plat::GridColumn c = col(caption, field, width);
    c.footer = plat::GridColumn::Footer::Text;
    c.footerText = footer;
    return c;
}

plat::ListGrid* queryGrid(QWidget* parent, const QString& name, plat::Dataset* dataset,
                          const QList<plat::GridColumn>& columns)
{
    auto* grid = new plat::ListGrid(parent);
    grid->setObjectName(name);
    grid->setColumns(columns);
    grid->setDataset(dataset);
    grid->setRowNumbersVisible(true);
    grid->setSortingAllowed(true);
    QObject::connect(grid, &plat::ListGrid::enterPressed, grid, plat::guard(grid, [grid] {
        // Enter moves like Tab: to the next column, then to the next row's first.
        const QModelIndex at = grid->currentIndex();
        if (!at.isValid())
            return;
        const int columns = grid->model()->columnCount();
        int row = at.row();
        int column = at.column() + 1;
        while (column < columns && grid->isColumnHidden(column))
            ++column;
        if (column >= columns) {
            column = 0;
            row = std::min(row + 1, grid->model()->rowCount() - 1);
        }
        grid->setCurrentIndex(grid->model()->index(row, column));
    }));
    return grid;
}

void queryButtons(QWidget* window, QBoxLayout* row, const std::array<QString, 3>& names,
                  std::function<void()> onQuery, std::function<void()> onExport)
{
    row->addWidget(forms::makeGuardedButton(window, names[0], u"查询"_s, std::move(onQuery)));
    row->addWidget(forms::makeGuardedButton(window, names[1], u"导出Excel"_s, std::move(onExport)));
    row->addWidget(forms::makeGuardedButton(window, names[2], u"返回"_s, [window] { window->close(); }));
    row->addStretch();
}

QLineEdit* lineBox(QWidget* parent, const QString& name, int width)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    if (width != LayoutWidth)
        box->setFixedWidth(width);
    return box;
}

void showRecentDays(QLineEdit* from, QLineEdit* to, int days)
{
    from->setText(plat::dateText(plat::today().addDays(-days)));
    to->setText(plat::dateText(plat::today()));
}

QWidget* labelledBoxes(QWidget* parent, const QList<QPair<QString, QWidget*>>& boxes)
{
    auto* part = new QWidget(parent);
    auto* row = new QHBoxLayout(part);
    row->setContentsMargins(0, 0, 0, 0);
    for (const auto& [label, box] : boxes) {
        if (!label.isEmpty())
            row->addWidget(new QLabel(label, part));
        row->addWidget(box);
    }
    row->addStretch();
    return part;
}

QComboBox* monthBox(QWidget* parent, const QString& name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItem(u"所有"_s);
    for (int m = 1; m <= 12; ++m)
        box->addItem(QString::number(m));
    box->setMaxVisibleItems(13);
    return box;
}

void attachLookupButton(QLineEdit* box, const QString& buttonName, std::function<LookupRequest(const QString& typed)> request,
                        QWidget* next)
{
    forms::attachBoxButton(box, buttonName, [box, next, request = std::move(request)] {
        plat::guarded(box->window(), [&] {
            dbhouse->ReconnectIfServerLost();
            const LookupRequest asked = request(box->text());
            const LookupResult result = runLookup(box->window(), asked);
            if (result.confirmed()) {
                box->setText(result.value(asked.fields.value(0)));
                if (next)
                    next->setFocus();
            }
        });
    });
}

void attachLookupButton(QLineEdit* box, const QString& buttonName, Lookup lookup, const QString& field, QWidget* next)
{
    attachLookupButton(
        box, buttonName,
        [lookup, field](const QString& typed) {
            LookupRequest request(lookup, typed, {field});
            request.dataset = dbhouse->qty;
            return request;
        },
        next);
}

void attachVehicleButton(QLineEdit* box, const QString& buttonName, QWidget* next, bool setsVehicleSource)
{
    attachLookupButton(
        box, buttonName,
        [setsVehicleSource](const QString& typed) {
            if (setsVehicleSource)
                VehicleSourceFlag = true;
            LookupRequest request;
            request.lookup = Lookup::Vehicle;
            request.dataset = dbhouse->qty;
            // Own vehicles even where the lookup's own search (its 查询) follows VehicleSourceFlag.
            request.sql = u"select * from w_clxxb where cphm like :cphm order by cphm "_s;
            request.params = {{u"cphm"_s, plat::likeContains(typed)}};
            request.fields = {u"cphm"_s};
            return request;
        },
        next);
}

void attachCustomerButton(QLineEdit* box, const QString& buttonName, QWidget* next)
{
    attachLookupButton(
        box, buttonName, [](const QString& typed) { return LookupRequest(Lookup::Customer, typed, {u"khmc"_s}); }, next);
}

void Filters::add(const QString& condition, const QString& param, const QVariant& value)
{
    m_sql += condition;
    m_params.append({param, value});
}

void Filters::addDate(const QLineEdit* box, const QString& condition, const QString& param, const QString& message)
{
    if (box->text().isEmpty())
        return;
    const std::optional<QDate> day = plat::parseDate(box->text());
    if (!day)
        throw plat::UserError(message);
    add(condition, param, *day);
}

void Filters::addYearMonth(const QLineEdit* year, const QComboBox* month)
{
    if (!year->text().isEmpty()) {
        bool ok = false;
        const int nf = year->text().trimmed().toInt(&ok);
        if (!ok)
            throw plat::UserError(u"年份不是有效的数值！"_s);
        add(u" and nf= :nf "_s, u"nf"_s, nf);
    }
    if (month->currentText() != u"所有"_s) {
        bool ok = false;
        const int yf = month->currentText().trimmed().toInt(&ok);
        if (!ok)
            throw plat::UserError(u"月份不是有效的数值！"_s);
        add(u" and yf= :yf "_s, u"yf"_s, yf);
    }
}

void Filters::bind(plat::Dataset& dataset) const
{
    for (const auto& [param, value] : m_params) {
        if (value.typeId() == QMetaType::QString)
            dataset.setText(param, value.toString());
        else
            dataset.setParam(param, value);
    }
}

void openWithFooter(plat::ListGrid* grid, plat::Dataset& dataset, const QString& sql, const Filters& filters)
{
    bool footer = false;
    for (const plat::GridColumn& c : grid->columns())
        footer = footer || c.footer != plat::GridColumn::Footer::None;
    grid->setFooterVisible(false);
    dataset.close();
    dataset.setSql(sql);
    filters.bind(dataset);
    dataset.open();
    grid->setFooterVisible(footer);
}

void PlateYearMonth::setDefaults() const
{
    plate->clear();
    year->setText(QString::number(plat::today().year()));
    month->setCurrentIndex(0);
}

Filters PlateYearMonth::filters() const
{
    Filters f;
    f.add(QString(), u"cphm"_s, plat::likeContains(plate->text()));
    f.addYearMonth(year, month);
    return f;
}

PlateYearMonth plateYearMonthRow(QWidget* parent, QBoxLayout* row, const QString& plateLabel, const QStringList& names,
                                 const QString& buttonName)
{
    PlateYearMonth boxes;
    boxes.plate = lineBox(parent, names.at(0));
    boxes.year = lineBox(parent, names.at(1), 60);
    boxes.month = monthBox(parent, names.at(2));
    // A year and a month are what the clerk types: the boxes are as wide as those need.
    boxes.year->setFixedWidth(std::max(60, plat::boxWidthFor(boxes.year, plat::ContentKind::Year)));
    plat::setBoxContent(boxes.year, plat::ContentKind::Year);
    plat::setBoxContent(boxes.month, plat::ContentKind::Month);
    if (!buttonName.isEmpty())
        attachVehicleButton(boxes.plate, buttonName, boxes.year);
    row->addWidget(new QLabel(plateLabel, parent));
    row->addWidget(boxes.plate);
    row->addWidget(new QLabel(u"年份"_s, parent));
    row->addWidget(boxes.year);
    row->addWidget(new QLabel(u"月份"_s, parent));
    row->addWidget(boxes.month);
    return boxes;
}

QList<double> readTotals(const QString& statement, const Filters& filters)
{
    // Each total rounded to its addends' decimals, as a list rounds its footer.
    plat::Dataset& sums = *dbhouse->qsum;
    sums.close();
    sums.setSql(plat::roundedSumsStatement(statement));
    filters.bind(sums);
    sums.open();
    QList<double> totals;
    for (int c = 0; c < sums.fieldCount(); ++c)
        totals << (sums.isNullAt(0, c) ? 0.0 : sums.numberOrZeroAt(0, c));
    sums.close();
    return totals;
}

QList<double> openListWithTotals(plat::ListGrid* grid, plat::Dataset& list, const QString& listHead,
                                 const QString& listTail, const QString& totalsHead, const Filters& filters)
{
    openWithFooter(grid, list, listHead + filters.sql() + listTail, filters);
    return readTotals(totalsHead + filters.sql(), filters);
}

bool hasRows(const plat::Dataset& dataset)
{
    return dataset.active() && !dataset.isEmpty();
}

} // namespace forms
