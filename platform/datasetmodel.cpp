/*
 * Shows a Dataset's rows in a table view, one column per GridColumn, through a permutation:
 * m_order maps each shown row to a dataset row and m_position maps it back. setSource resets both
 * to the identity and follows rowsFetched to add later rows at the bottom. Sorting rebuilds
 * m_order with one stable pass per key and moves persistent indexes with their rows. Numeric
 * fields with a display format show fixed decimals, and a column on the tick field shows a check
 * box read and written through the callbacks given to setTicks.
 */
#include "datasetmodel.h"

#include "collation.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <memory>

namespace plat {

// Counts the characters after the first dot: "0.00" gives 2, "#,##0" gives 0, and an empty format
// -1, meaning no formatting.
int displayDecimals(const QString& displayFormat)
{
    if (displayFormat.isEmpty())
        return -1;
    const int dot = int(displayFormat.indexOf(QLatin1Char('.')));
    return dot < 0 ? 0 : int(displayFormat.size()) - dot - 1;
}

namespace {
// Only non-null Float, Integer or LargeInt values with a format are formatted; AutoInc and every
// other value go to fieldText.
bool formatted(const QVariant& value, FieldKind kind, int decimals)
{
    return decimals >= 0 && value.isValid() && !value.isNull()
           && (kind == FieldKind::Float || kind == FieldKind::Integer || kind == FieldKind::LargeInt);
}
} // namespace

QString formatCell(const QVariant& value, FieldKind kind, const QString& displayFormat)
{
    const int decimals = displayDecimals(displayFormat);
    // E.g. 3.14159 with "0.00" shows "3.14".
    if (formatted(value, kind, decimals))
        return QString::number(value.toDouble(), 'f', decimals);
    return fieldText(value, kind);
}

QStringView formatCellView(const QVariant& value, FieldKind kind, int decimals, QString& scratch)
{
    if (formatted(value, kind, decimals)) {
        // The view points into scratch, which must outlive it.
        scratch = QString::number(value.toDouble(), 'f', decimals);
        return scratch;
    }
    return fieldTextView(value, kind, scratch);
}

DatasetModel::DatasetModel(QObject* parent) : QAbstractTableModel(parent) {}

// Field positions are looked up once per column here, -1 for an unknown name; an inactive dataset
// gives no rows. The sort keys are cleared because the order is the identity again.
void DatasetModel::setSource(Dataset* dataset, const QList<GridColumn>& columns)
{
    beginResetModel();
    m_dataset = dataset;
    m_columns = columns;
    m_fieldIndex.clear();
    for (const GridColumn& c : m_columns)
        m_fieldIndex << (m_dataset ? m_dataset->fieldIndex(c.field) : -1);
    const int n = m_dataset && m_dataset->active() ? m_dataset->fetchedCount() : 0;
    m_order.resize(n);
    m_position.resize(n);
    for (int i = 0; i < n; ++i)
        m_order[i] = m_position[i] = i;
    m_sortKeys.clear();
    endResetModel();
    // Drops the link to the previous dataset, so its rows are never appended here.
    disconnect(m_fetched);
    if (m_dataset)
        m_fetched = connect(m_dataset, &Dataset::rowsFetched, this, &DatasetModel::appendRows);
}

void DatasetModel::appendRows(int first, int last)
{
    // Rows read after the first ones come below them, in the dataset's order.
    if (first != m_order.size() || last < first)
        return;
    beginInsertRows({}, first, last);
    for (int r = first; r <= last; ++r) {
        m_order.append(r);
        m_position.append(int(m_order.size()) - 1);
    }
    endInsertRows();
}

void DatasetModel::reset()
{
    // Re-reads the row count and drops any sort.
    setSource(m_dataset, m_columns);
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_order.size());
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString DatasetModel::cellText(int datasetRow, const GridColumn& column) const
{
    if (!m_dataset)
        return {};
    const int field = m_dataset->fieldIndex(column.field);
    return formatCell(m_dataset->valueRef(datasetRow, field), m_dataset->fieldKind(field), column.displayFormat);
}

// Resolves the field and decimals once, so that the cellText below can skip the name lookup for
// every cell.
ShownColumn DatasetModel::shownColumn(const GridColumn& column) const
{
    ShownColumn c;
    c.field = m_dataset ? m_dataset->fieldIndex(column.field) : -1;
    c.kind = m_dataset ? m_dataset->fieldKind(c.field) : FieldKind::Text;
    c.decimals = displayDecimals(column.displayFormat);
    return c;
}

QStringView DatasetModel::cellText(int datasetRow, const ShownColumn& column, QString& scratch) const
{
    if (!m_dataset)
        return {};
    bool number = false;
    // numberAt is asked only when the column has a format; unless it reports a number, the cell
    // falls back to its text.
    const double x = column.decimals >= 0 ? m_dataset->numberAt(datasetRow, column.field, &number) : 0;
    if (number && (column.kind == FieldKind::Float || column.kind == FieldKind::Integer || column.kind == FieldKind::LargeInt)) {
        scratch = QString::number(x, 'f', column.decimals);
        return scratch;
    }
    return m_dataset->textView(datasetRow, column.field, scratch);
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_dataset || index.row() >= m_order.size())
        return {};
    // Shown row to dataset row; the columns map to fields through m_fieldIndex.
    const int row = m_order.at(index.row());
    const int field = m_fieldIndex.value(index.column(), -1);
    if (isTickColumn(index.column())) {
        if (role == Qt::CheckStateRole)
            return m_ticked(row) ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (role == Qt::DisplayRole) {
        return formatCell(m_dataset->valueRef(row, field), m_dataset->fieldKind(field),
                          m_columns.at(index.column()).displayFormat);
    }
    if (role == Qt::TextAlignmentRole) {
        switch (m_dataset->fieldKind(field)) {
        case FieldKind::Float:
        case FieldKind::Integer:
        case FieldKind::LargeInt:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    return {};
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
    {
        if (section >= m_columns.size())
            return {};
        // With several sort columns each title carries its marker and rank.
        QString caption = m_columns.at(section).caption;
        // With keys [(2, ascending), (0, descending)], column 2's caption ends in " ▲1" and column
        // 0's in " ▼2"; one key adds no marker.
        for (int k = 0; m_sortKeys.size() > 1 && k < m_sortKeys.size(); ++k)
            if (m_sortKeys.at(k).first == section)
                caption += (m_sortKeys.at(k).second == Qt::AscendingOrder ? QStringLiteral(" ▲") : QStringLiteral(" ▼"))
                           + QString::number(k + 1);
        return caption;
    }
    return section + 1; // row numbers follow the order shown
}

void DatasetModel::sort(int column, Qt::SortOrder order)
{
    sortByKeys({{column, order}});
}

// Builds each row's key once, indexed by dataset row, and returns a comparator that shares the key
// arrays so copies stay cheap and the arrays live as long as it. Numbers, booleans and AutoInc
// compare as doubles; date-times as seconds since Julian day 0, so a day later adds 86400.
std::function<bool(int, int)> DatasetModel::lessThan(int column) const
{
    const int field = m_fieldIndex.value(column, -1);
    const int n = int(m_order.size());
    const FieldKind kind = m_dataset->fieldKind(field);
    const bool numeric = kind == FieldKind::Float || kind == FieldKind::Integer || kind == FieldKind::LargeInt
                         || kind == FieldKind::AutoInc || kind == FieldKind::Boolean;
    // NULLs sort first; equal keys keep the order they had.
    if (numeric || kind == FieldKind::DateTime) {
        auto keys = std::make_shared<QVector<double>>(n);
        auto nulls = std::make_shared<QVector<char>>(n);
        for (int i = 0; i < n; ++i) {
            const QVariant& v = m_dataset->valueRef(i, field);
            (*nulls)[i] = v.isNull();
            if (kind == FieldKind::DateTime) {
                // The wall-clock date and time as stored, without a detour through the time zone.
                const QDateTime t = v.toDateTime();
                (*keys)[i] = double(t.date().toJulianDay()) * 86400.0 + t.time().msecsSinceStartOfDay() / 1000.0;
            } else {
                (*keys)[i] = v.toDouble();
            }
        }
        return [keys, nulls](int a, int b) {
            if ((*nulls)[a] != (*nulls)[b])
                return (*nulls)[a] > (*nulls)[b];
            return (*keys)[a] < (*keys)[b];
        };
    }
    // Pinyin order through ICU sort keys, made once per row.
    UErrorCode status = U_ZERO_ERROR;
    UCollator* coll = ucol_open("zh", &status);
    auto keys = std::make_shared<QVector<QByteArray>>(n);
    for (int i = 0; i < n; ++i) {
        const QString text = m_dataset->textAt(i, field);
        // Room for most keys; a longer key makes the buffer grow to the length ICU reports and the
        // key be made again.
        QByteArray key(int(text.size()) * 4 + 16, Qt::Uninitialized);
        const UChar* src = reinterpret_cast<const UChar*>(text.utf16());
        int len = ucol_getSortKey(coll, src, int(text.size()), reinterpret_cast<uint8_t*>(key.data()), int(key.size()));
        if (len > key.size()) {
            key.resize(len);
            len = ucol_getSortKey(coll, src, int(text.size()), reinterpret_cast<uint8_t*>(key.data()), int(key.size()));
        }
        // The reported length counts a closing zero byte, dropped so that QByteArray comparison
        // sees only the key.
        key.truncate(std::max(0, len - 1));
        (*keys)[i] = key;
    }
    ucol_close(coll);
    return [keys](int a, int b) { return (*keys)[a] < (*keys)[b]; };
}

void DatasetModel::sortByKeys(const QList<QPair<int, Qt::SortOrder>>& keys)
{
    if (!m_dataset || m_order.isEmpty())
        return;
    // The rows are fetched before the keys are checked, so a refused key still leaves every row
    // read.
    m_dataset->fetchAll(); // every row takes part
    // Any key column out of range or without a field cancels the whole sort silently.
    for (const auto& [column, order] : keys)
        if (column < 0 || column >= m_columns.size() || m_fieldIndex.at(column) < 0)
            return;
    const int n = int(m_order.size());
    QVector<int> rows(n);
    for (int i = 0; i < n; ++i)
        rows[i] = i;
    // The last key first: each stable pass keeps the order of the keys after it among equals.
    for (auto key = keys.crbegin(); key != keys.crend(); ++key) {
        // E.g. keys (A ascending, B descending) sort by B descending first, then stably by A.
        const std::function<bool(int, int)> less = lessThan(key->first);
        if (key->second == Qt::DescendingOrder)
            std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return less(b, a); });
        else
            std::stable_sort(rows.begin(), rows.end(), less);
    }
    m_sortKeys = keys;
    emit layoutAboutToBeChanged();
    // Each persistent index's dataset row is taken before m_order changes, then found at its new
    // shown position, so the selection and current row follow their rows.
    const QModelIndexList before = persistentIndexList();
    QVector<int> beforeRows;
    for (const QModelIndex& i : before)
        beforeRows << m_order.at(i.row());
    m_order = rows;
    // Keeps m_position the inverse of the new m_order.
    for (int i = 0; i < n; ++i)
        m_position[m_order[i]] = i;
    QModelIndexList after;
    for (int k = 0; k < before.size(); ++k)
        after << index(m_position.at(beforeRows.at(k)), before.at(k).column());
    changePersistentIndexList(before, after);
    emit layoutChanged();
    if (keys.size() > 1)
        emit headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
}

void DatasetModel::setTicks(const QString& field, std::function<bool(int)> ticked, std::function<void(int, bool)> setTicked)
{
    // A reset makes views ask the flags and check states again.
    beginResetModel();
    m_tickField = field;
    m_ticked = std::move(ticked);
    m_setTicked = std::move(setTicked);
    endResetModel();
}

bool DatasetModel::isTickColumn(int column) const
{
    // An empty tick field turns ticks off; the field name matches in any case.
    return !m_tickField.isEmpty() && column >= 0 && column < m_columns.size()
           && m_columns.at(column).field.compare(m_tickField, Qt::CaseInsensitive) == 0;
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && isTickColumn(index.column()))
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || !isTickColumn(index.column()) || index.row() >= m_order.size())
        return false;
    // Only Qt::Checked ticks; any other state, partly checked included, unticks.
    m_setTicked(m_order.at(index.row()), value.toInt() == Qt::Checked);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

int DatasetModel::datasetRow(int shownRow) const
{
    // -1 for a row out of range, as in shownRow.
    return shownRow >= 0 && shownRow < m_order.size() ? m_order.at(shownRow) : -1;
}

int DatasetModel::shownRow(int datasetRow) const
{
    return datasetRow >= 0 && datasetRow < m_position.size() ? m_position.at(datasetRow) : -1;
}

} // namespace plat
