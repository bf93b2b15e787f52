#pragma once
#include "dataset.h"
#include "listgrid.h"

#include <QAbstractTableModel>
#include <QVector>

#include <functional>

namespace plat {

// The rows of a dataset as a table for a list grid, in the order shown: sorting permutes the
// rows here, never in the dataset, so a shown row always maps back to its dataset row.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(QObject* parent = nullptr);

    void setSource(Dataset* dataset, const QList<GridColumn>& columns);
    void reset(); // after the dataset was opened or closed
    const QList<GridColumn>& columns() const { return m_columns; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    void sort(int column, Qt::SortOrder order) override;
    // A column of tick boxes whose state the owner keeps (by dataset row), not the dataset.
    void setTicks(const QString& field, std::function<bool(int)> ticked, std::function<void(int, bool)> setTicked);
    // Sorts by several columns: rows equal in the first key by the second, and so on; rows equal
    // in every key keep the dataset's order. The titles of the keys carry their markers.
    void sortByKeys(const QList<QPair<int, Qt::SortOrder>>& keys);
    const QList<QPair<int, Qt::SortOrder>>& sortKeys() const { return m_sortKeys; }
    // The marker a sorted column's title ends with (" ▲", " ▼2"); empty for the others.
    QString sortMarker(int column) const;
    // The title shown over a column in place of its caption (a caption broken into two lines);
    // empty: the caption. Captions stay as they are for prints and exports.
    void setShownTitle(int column, const QString& title);

    // An empty row below the dataset's rows, for a record being typed in boxes beside the grid;
    // it maps to no dataset row (-1) and a new opening of the dataset removes it.
    void setNewRowShown(bool shown);
    bool newRowShown() const { return m_newRow; }

    int datasetRow(int shownRow) const;
    int shownRow(int datasetRow) const;
    QString cellText(int datasetRow, const GridColumn& column) const;
    // A column resolved against the dataset once, and its cells' texts without a new string
    // per cell: for walks over every row (exports).
    ShownColumn shownColumn(const GridColumn& column) const;
    QStringView cellText(int datasetRow, const ShownColumn& column, QString& scratch) const;

private:
    QVector<int> ranks(int field, int* count) const;
    void appendRows(int first, int last);

    Dataset* m_dataset = nullptr;
    QMetaObject::Connection m_fetched;
    QList<GridColumn> m_columns;
    QVector<int> m_fieldIndex; // dataset column of each grid column
    QVector<int> m_order;      // shown row -> dataset row
    QVector<int> m_position;   // dataset row -> shown row
    QVector<ShownColumn> m_shown;
    QStringList m_titles; // shown titles by column
    QList<QPair<int, Qt::SortOrder>> m_sortKeys;
    QString m_tickField;
    std::function<bool(int)> m_ticked;
    std::function<void(int, bool)> m_setTicked;
    bool m_newRow = false;
    bool isTickColumn(int column) const;
};

// Text with a display format of the "0.00" kind; the field-text rules otherwise.
QString formatCell(const QVariant& value, FieldKind kind, const QString& displayFormat);
// The decimals of a display format ("0.00" -> 2); -1 for none.
int displayDecimals(const QString& displayFormat);
// The decimals a column shows numbers with: its display format's, else its content kind's
// (MoneyDecimals for money).
int columnDecimals(const GridColumn& column);
QString formatCell(const QVariant& value, FieldKind kind, int decimals);
// formatCell with the decimals already read: a view of the stored text, or of scratch.
QStringView formatCellView(const QVariant& value, FieldKind kind, int decimals, QString& scratch);

} // namespace plat
