#pragma once

#include "listgrid.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>

class QBoxLayout;
class QComboBox;
class QLineEdit;
class QWidget;

namespace plat {
class Dataset;
}

// What the transport lists and queries share: their grids, their filter boxes and the statement
// each builds from them.
namespace forms {

// A grid column; Sum puts the sum of every listed row under it, Text a fixed text.
plat::GridColumn col(const QString& caption, const QString& field, int width = 90);
plat::GridColumn sumCol(const QString& caption, const QString& field, int width = 90);
// The column declared to hold the content (a name, an address, a plate, money), as wide as
// that content and its title.
plat::GridColumn holding(plat::GridColumn column, plat::ContentKind content);
plat::GridColumn kindCol(const QString& caption, const QString& field, plat::ContentKind content);
// A column of money, as wide as an amount and its title.
plat::GridColumn amountCol(const QString& caption, const QString& field);
// A summed column of money: read as money, right-aligned, its footer too.
plat::GridColumn moneyCol(const QString& caption, const QString& field);
plat::GridColumn textCol(const QString& caption, const QString& field, const QString& footer, int width = 90);

// A query grid: read-only, whole rows, row numbers, sorting by a title click, Enter moving like
// Tab, Ctrl+F opening the find box; with a footer row when a column has a footer.
plat::ListGrid* queryGrid(QWidget* parent, const QString& name, plat::Dataset* dataset,
                          const QList<plat::GridColumn>& columns);

// A box named name, fixed to the width given; LayoutWidth leaves its width to the layout.
constexpr int LayoutWidth = 0;
QLineEdit* lineBox(QWidget* parent, const QString& name, int width = 120);
// The usual period of a list: from the days before today up to today, in its two date boxes.
constexpr int RecentDays = 90;
void showRecentDays(QLineEdit* from, QLineEdit* to, int days = RecentDays);
// The 查询, 导出Excel and 返回 buttons of a query row, named as given in that order, then the
// row's stretch; 返回 closes the window.
void queryButtons(QWidget* window, QBoxLayout* row, const std::array<QString, 3>& names,
                  std::function<void()> onQuery, std::function<void()> onExport);
// Labels and their boxes (no label where the text is empty) side by side in a widget of their
// own: a part of a row that wraps.
QWidget* labelledBoxes(QWidget* parent, const QList<QPair<QString, QWidget*>>& boxes);
// A month combo: "所有" and "1" to "12", "所有" chosen.
QComboBox* monthBox(QWidget* parent, const QString& name);

enum class Lookup;
struct LookupRequest;
// The ">>>" of a box whose lookup copies one field back into it: request makes the lookup's
// request from what the box holds, and the first field it reads back goes into the box, the
// focus then to next (when given). The server connection is checked first.
void attachLookupButton(QLineEdit* box, const QString& buttonName, std::function<LookupRequest(const QString& typed)> request,
                        QWidget* next = nullptr);
// The same with the usual request: the lookup on qty with what the box holds, field read back.
void attachLookupButton(QLineEdit* box, const QString& buttonName, Lookup lookup, const QString& field, QWidget* next = nullptr);
// The ">>>" of a plate box: the vehicle lookup with the box's text; a pick goes into the box and
// the focus to next.
void attachVehicleButton(QLineEdit* box, const QString& buttonName, QWidget* next, bool setsVehicleSource = true);
// The ">>>" of a customer box: the customer lookup by name or pinyin code.
void attachCustomerButton(QLineEdit* box, const QString& buttonName, QWidget* next);

// A statement built from the filter boxes: conditions and their parameters, bound alike on every
// dataset that runs with the same filters.
class Filters {
public:
    void add(const QString& condition, const QString& param, const QVariant& value);
    // The date of a filled box, as " and <column>>= :param " (or <=); an empty box adds nothing.
    // A text that is no date is refused with the message (plat::UserError).
    void addDate(const QLineEdit* box, const QString& condition, const QString& param, const QString& message);
    // The year box and the month combo: equality on nf and yf, when filled and not "所有". A
    // year that is no number is refused.
    void addYearMonth(const QLineEdit* year, const QComboBox* month);
    QString sql() const { return m_sql; }
    void bind(plat::Dataset& dataset) const;

private:
    QString m_sql;
    QList<QPair<QString, QVariant>> m_params;
};

// The plate, year and month boxes of the profit, statistics and wage queries, in one row.
struct PlateYearMonth {
    QLineEdit* plate = nullptr;
    QLineEdit* year = nullptr;
    QComboBox* month = nullptr;
    // The current year and "所有"; the plate box empty.
    void setDefaults() const;
    // cphm like the plate box (the parameter cphm), then year and month when filled.
    Filters filters() const;
};
// Adds the labelled boxes to the row; the plate box gets its vehicle button when buttonName is
// given (the focus then goes to the year box).
PlateYearMonth plateYearMonthRow(QWidget* parent, QBoxLayout* row, const QString& plateLabel,
                                 const QStringList& names, const QString& buttonName);

// Runs the statement on the dataset with the grid's footer switched off while it opens.
void openWithFooter(plat::ListGrid* grid, plat::Dataset& dataset, const QString& sql, const Filters& filters);
// A list's totals under the list's own filters, read once on qsum: the statement's one row in
// its column order (a sum over no rows is 0).
QList<double> readTotals(const QString& statement, const Filters& filters);
// A query's list and its totals under the same filters: listHead + conditions + listTail opened
// on the grid (openWithFooter), then totalsHead + conditions read (readTotals).
QList<double> openListWithTotals(plat::ListGrid* grid, plat::Dataset& list, const QString& listHead,
                                 const QString& listTail, const QString& totalsHead, const Filters& filters);

// The dataset is open and has rows: what export and modify test first.
bool hasRows(const plat::Dataset& dataset);

} // namespace forms
