#pragma once
#include "dataset.h"

#include <QList>
#include <QString>
#include <QTableView>

#include <functional>

class QLabel;

namespace plat {

class DatasetModel;

// One column of a list grid: which field, under which title, how wide, whether shown, and what
// its footer cell says.
struct GridColumn {
    QString field;
    QString caption;
    int width = 90;
    bool visible = true;
    enum class Footer { None, Sum, Count, Text } footer = Footer::None;
    QString footerText;    // Footer::Text, or a caption put before a sum ("合计：")
    QString displayFormat; // "" = the field-text rules; "0.00" = two decimals
};

// A grid column resolved against its dataset: the field's index and kind, and the decimals of
// its display format (-1: the field-text rules).
struct ShownColumn {
    int field = -1;
    FieldKind kind = FieldKind::Text;
    int decimals = -1;
};

// The list grid of every list and query window: shows a dataset with captions and widths,
// hidden columns, row numbers, sorting by a click on a title, a footer row with texts and
// sums, find, and locating a row by iid. The dataset's current row follows the grid's, also
// after sorting.
class ListGrid : public QTableView {
    Q_OBJECT
public:
    explicit ListGrid(QWidget* parent = nullptr);
    ~ListGrid() override;

    void setDataset(Dataset* dataset); // follows the dataset's opening and closing
    Dataset* dataset() const { return m_dataset; }
    // An empty list shows every field of the dataset under its own name.
    void setColumns(const QList<GridColumn>& columns);
    QList<GridColumn> columns() const { return m_columns; }
    // The columns as they stand on screen (hidden ones left out), in order.
    QList<GridColumn> visibleColumns() const;

    void setRowNumbersVisible(bool visible);
    void setFooterVisible(bool visible);
    bool footerVisible() const;
    // Sets the footer text of a column (windows that compute their totals themselves).
    void setFooterText(const QString& field, const QString& text);
    QString footerText(const QString& field) const;
    void setSortingAllowed(bool allowed);
    void sortByField(const QString& field, Qt::SortOrder order);
    // Ctrl + a click on a title adds that column to the sort (the transport list); each sorted
    // title shows its marker and rank.
    void setMultiColumnSort(bool on) { m_multiSort = on; }
    void addSortField(const QString& field);
    // The column of this field shows tick boxes that the clerk sets; their state is kept by the
    // owner per dataset row (ticked(row), setTicked(row, on)), never written to the dataset.
    void setTickColumn(const QString& field, std::function<bool(int)> ticked, std::function<void(int, bool)> setTicked);

    // Rows in the order shown (after sorting): exports and prints walk these.
    int rowCountShown() const;
    int datasetRow(int shownRow) const;
    int shownRow(int datasetRow) const;
    // The text of a cell as the grid shows it.
    QString cellText(int datasetRow, const GridColumn& column) const;
    // The same for walks over every row: the column resolved once, each cell's text a view of
    // the stored text or of scratch (valid until scratch changes).
    ShownColumn shownColumn(const GridColumn& column) const;
    QStringView cellText(int datasetRow, const ShownColumn& column, QString& scratch) const;

    // The dataset row of the grid's current row; -1 when there is none.
    int currentDatasetRow() const;
    // Makes the row with this iid current (grid and dataset); false when there is none.
    bool locateIid(qint64 iid);
    // Finds text (part of a cell, letter case ignored) in the visible columns after the current
    // row, wrapping round; false when no cell holds it.
    bool find(const QString& text);

signals:
    void rowClicked(int datasetRow);
    void rowDoubleClicked(int datasetRow);
    void enterPressed();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

private:
    void reload();
    void refreshFooter();
    void layoutFooter();
    void followDatasetRow(int row);
    void applyColumns();

    Dataset* m_dataset = nullptr;
    QList<GridColumn> m_columns;
    DatasetModel* m_model = nullptr;
    QWidget* m_footer = nullptr;
    QList<QLabel*> m_footerCells;
    bool m_footerVisible = false;
    bool m_syncing = false;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_multiSort = false;
};

} // namespace plat
