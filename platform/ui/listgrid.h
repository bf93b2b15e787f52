#pragma once
#include "contentkind.h"
#include "dataset.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QTableView>

#include <functional>

class QLabel;
class QShortcut;

namespace plat {

class DatasetModel;

// One column of a list grid: which field, under which title, what it holds, whether shown, and
// what its footer cell says.
struct GridColumn {
    QString field;
    QString caption;
    int width = 0; // the content's width; 0: its content kind's. Wider where its title needs it
    bool visible = true;
    enum class Footer { None, Sum, Count, Text } footer = Footer::None;
    QString footerText;    // Footer::Text, or a caption put before a sum ("合计：")
    QString displayFormat; // "" = the content kind's decimals; "0.00" = two decimals
    // Text columns of a date or number field take the field's kind (a date, a count).
    ContentKind content = ContentKind::Text;
};

// One key of the grid's sort: a field and its direction.
struct SortKey {
    QString field;
    Qt::SortOrder order = Qt::AscendingOrder;
    bool operator==(const SortKey&) const = default;
};

// A grid column resolved against its dataset: the field's index and kind, and the decimals of
// its display format or content kind (-1: the field-text rules).
struct ShownColumn {
    int field = -1;
    FieldKind kind = FieldKind::Text;
    int decimals = -1;
};

// The list grid of every list and query window: shows a dataset with captions, columns as wide
// as their content (the last one stretching, a width the clerk drags kept while the window
// lives; figures, codes and the last column's texts never cut, a longer text in sight widening
// its column; a text cut short read whole in its tooltip; a double click on a title's border
// fits the column to its content), hidden columns, row numbers, sorting by a click on a title (Ctrl+click adds a further
// key; the sort stays across a refresh), a footer row with texts and sums, find (Ctrl+F), and
// locating a row by iid. The dataset's current row follows the grid's, also after sorting. A
// long result shows its first rows at once: a kept sort and the footer's counts and sums follow
// when every row is in.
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
    // The columns as they stand on screen (hidden ones left out), in order, with their widths.
    QList<GridColumn> visibleColumns() const;

    void setRowNumbersVisible(bool visible);
    void setFooterVisible(bool visible);
    bool footerVisible() const;
    // Sets the footer text of a column (windows that compute their totals themselves).
    void setFooterText(const QString& field, const QString& text);
    QString footerText(const QString& field) const;
    void setSortingAllowed(bool allowed);
    void sortByField(const QString& field, Qt::SortOrder order);
    // Sorts by the first key, rows equal in it by the second, and so on; empty: dataset order.
    void sortByFields(const QList<SortKey>& keys);
    QList<SortKey> sortKeys() const { return m_sortKeys; }
    // The width a column takes before the clerk drags it: its content's, or its title's where
    // that is wider. A title too wide for the content shows on two lines.
    int naturalWidth(const GridColumn& column) const;
    int titleWidth(const GridColumn& column) const;
    QString shownTitle(const GridColumn& column) const;
    // Ctrl + a click on a title adds that column to the sort, or turns its order round; on unless
    // a list turns it off. Each sorted title shows its marker and, with several keys, its rank.
    void setMultiColumnSort(bool on) { m_multiSort = on; }
    void addSortField(const QString& field);
    // The column of this field shows tick boxes that the clerk sets; their state is kept by the
    // owner per dataset row (ticked(row), setTicked(row, on)), never written to the dataset.
    void setTickColumn(const QString& field, std::function<bool(int)> ticked, std::function<void(int, bool)> setTicked);

    // Shows an empty row below the dataset's rows as the current one, for a record being typed
    // elsewhere, or removes it again; opening the dataset again removes it too.
    void setNewRowShown(bool shown);
    bool newRowShown() const;

    // Rows of the dataset in the order shown (after sorting): exports and prints walk these.
    int rowCountShown() const;
    int datasetRow(int shownRow) const;
    int shownRow(int datasetRow) const;
    // The tooltip of a shown cell: its whole text where the cell is too narrow for it, else
    // empty (none is shown).
    QString cellToolTip(int shownRow, int column) const;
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
    // Ctrl+F in the grid asks for a text and finds it (see askAndFind); on unless a list turns
    // it off.
    void setFindEnabled(bool on);

signals:
    void rowClicked(int datasetRow);
    void rowDoubleClicked(int datasetRow);
    void enterPressed();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void updateGeometries() override;
    bool viewportEvent(QEvent* event) override;

private:
    void reload();
    void refreshFooter();
    void layoutFooter();
    void followDatasetRow(int row);
    void applyColumns();
    void applySort();
    void allRowsRead();
    void titleClicked(int logical);
    int lastVisibleColumn() const;
    int contentWidth(const GridColumn& column) const;
    int cellMargin() const;
    bool holdsFigures(int column) const;
    int cellRoom(int column) const;
    // Widens the columns whose figures or codes in the shown rows firstRow to lastRow (any text
    // in the last column), or whose footer, need more room than they have.
    void widenForWholeTexts(int firstRow, int lastRow);
    bool eventFilter(QObject* watched, QEvent* event) override;

    Dataset* m_dataset = nullptr;
    QList<GridColumn> m_columns;
    DatasetModel* m_model = nullptr;
    QWidget* m_footer = nullptr;
    QList<QLabel*> m_footerCells;
    bool m_footerVisible = false;
    bool m_syncing = false;
    bool m_applyingWidths = false;
    QList<SortKey> m_sortKeys;
    bool m_sortPending = false; // kept keys wait for the rest of a long result
    Qt::KeyboardModifiers m_titleClickModifiers;
    QHash<QString, int> m_clerkWidths; // by field, lower case
    bool m_multiSort = true;
    QShortcut* m_findKey = nullptr;
};

// The find of a grid: asks for a text and hands it to find, which looks from the row after the
// current one; says so when no cell holds it. A cancelled or empty prompt does nothing.
void askAndFind(QWidget* grid, const std::function<bool(const QString&)>& find);

} // namespace plat
