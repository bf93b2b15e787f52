/*
 * Shows a dataset as a table model through a list of grid columns, keeping its own row order over
 * the dataset's rows, so sorting never moves the dataset. m_order maps each shown row to a dataset
 * row and m_position maps back; setSource resets both to the identity for the rows fetched so far,
 * appendRows adds later fetched rows at the bottom, and sortByKeys rebuilds them from per-column
 * ranks. A number in a numeric field with known decimals is written with those decimals; every
 * other cell is shown as the dataset's text. A tick column works through callbacks given to
 * setTicks, and an optional last row stands for a row being typed.
 */
#include "datasetmodel.h"

#include "collation.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace plat {

// Counts the characters after the first dot of a display format: "0.00" gives 4 - 1 - 1 = 2,
// "#,##0" gives 0, and an empty format gives -1, meaning no format.
int displayDecimals(const QString& displayFormat)
{
    if (displayFormat.isEmpty())
        return -1;
    const int dot = int(displayFormat.indexOf(QLatin1Char('.')));
    return dot < 0 ? 0 : int(displayFormat.size()) - dot - 1;
}

// A column's own display format wins over the decimals of its content kind; with neither, -1
// leaves the number as the field text shows it.
int columnDecimals(const GridColumn& column)
{
    const int format = displayDecimals(column.displayFormat);
    return format >= 0 ? format : contentDecimals(column.content);
}

namespace {
// Only a present, non-null value of a numeric field with a decimals count is written with
// decimals; dates, texts and nulls take the field-text rules.
bool formatted(const QVariant& value, FieldKind kind, int decimals)
{
    return decimals != -1 && value.isValid() && !value.isNull()
           && (kind == FieldKind::Float || kind == FieldKind::Integer || kind == FieldKind::LargeInt);
}
} // namespace

QString formatCell(const QVariant& value, FieldKind kind, const QString& displayFormat)
{
    return formatCell(value, kind, displayDecimals(displayFormat));
}

QString formatCell(const QVariant& value, FieldKind kind, int decimals)
{
    // The returned view may point into scratch, so it is turned into a QString while scratch still
    // lives.
    QString scratch;
    return formatCellView(value, kind, decimals, scratch).toString();
}

QStringView formatCellView(const QVariant& value, FieldKind kind, int decimals, QString& scratch)
{
    if (formatted(value, kind, decimals))
        return decimalsTextView(value.toDouble(), decimals, scratch);
    return fieldTextView(value, kind, scratch);
}

DatasetModel::DatasetModel(QObject* parent) : QAbstractTableModel(parent) {}

// Drops any sort and the typing row, and resolves each column once into its field index and shown
// form; with no dataset every field index is -1.
void DatasetModel::setSource(Dataset* dataset, const QList<GridColumn>& columns)
{
    beginResetModel();
    m_dataset = dataset;
    m_columns = columns;
    m_fieldIndex.clear();
    m_shown.clear();
    m_titles.clear();
    m_sortKeys.clear();
    for (const GridColumn& c : m_columns) {
        m_fieldIndex << (m_dataset ? m_dataset->fieldIndex(c.field) : -1);
        m_shown << shownColumn(c);
    }
    // Only rows already fetched enter the model; rows fetched later arrive through rowsFetched in
    // appendRows.
    const int n = m_dataset && m_dataset->active() ? m_dataset->fetchedCount() : 0;
    m_order.resize(n);
    m_position.resize(n);
    for (int i = 0; i < n; ++i)
        m_order[i] = m_position[i] = i;
    m_sortKeys.clear();
    m_newRow = false;
    endResetModel();
    // The old connection is dropped first, so a repeated setSource or reset never connects
    // appendRows twice.
    disconnect(m_fetched);
    if (m_dataset)
        m_fetched = connect(m_dataset, &Dataset::rowsFetched, this, &DatasetModel::appendRows);
}

void DatasetModel::appendRows(int first, int last)
{
    // Rows read after the first ones come below them, in the dataset's order. Rows the model
    // took in when it was last reset (it takes every row read so far) are not added twice.
    first = int(m_order.size());
    // Example: with 100 rows taken at the last reset and a fetch reporting rows 50 to 149, first
    // becomes 100 and only rows 100 to 149 are added; a fetch ending at row 99 or below adds
    // nothing.
    if (last < first)
        return;
    beginInsertRows({}, first, last);
    for (int r = first; r <= last; ++r) {
        m_order.append(r);
        m_position.append(int(m_order.size()) - 1);
    }
    endInsertRows();
}

void DatasetModel::setNewRowShown(bool shown)
{
    if (shown == m_newRow)
        return;
    // The typing row always sits after every dataset row, so it is inserted or removed at index
    // m_order.size().
    const int at = int(m_order.size());
    if (shown)
        beginInsertRows({}, at, at);
    else
        beginRemoveRows({}, at, at);
    m_newRow = shown;
    if (shown)
        endInsertRows();
    else
        endRemoveRows();
}

void DatasetModel::reset()
{
    setSource(m_dataset, m_columns);
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_order.size()) + (m_newRow ? 1 : 0);
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString DatasetModel::cellText(int datasetRow, const GridColumn& column) const
{
    QString scratch;
    return cellText(datasetRow, shownColumn(column), scratch).toString();
}

// Resolves a grid column into the field index, field kind and decimals cellText needs, so data()
// reads them from m_shown instead of looking the field up by name for each cell.
ShownColumn DatasetModel::shownColumn(const GridColumn& column) const
{
    ShownColumn c;
    c.field = m_dataset ? m_dataset->fieldIndex(column.field) : -1;
    c.kind = m_dataset ? m_dataset->fieldKind(c.field) : FieldKind::Text;
    c.decimals = columnDecimals(column);
    return c;
}

QStringView DatasetModel::cellText(int datasetRow, const ShownColumn& column, QString& scratch) const
{
    if (!m_dataset || datasetRow < 0)
        return {};
    bool number = false;
    // The number is read only when decimals are set; when numberAt reports no number, the cell
    // falls back to the dataset's text.
    const double x = column.decimals != -1 ? m_dataset->numberAt(datasetRow, column.field, &number) : 0;
    if (number && (column.kind == FieldKind::Float || column.kind == FieldKind::Integer || column.kind == FieldKind::LargeInt))
        return decimalsTextView(x, column.decimals, scratch);
    return m_dataset->textView(datasetRow, column.field, scratch);
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    // The typing row, at m_order.size(), has no data.
    if (!index.isValid() || !m_dataset || index.row() >= m_order.size())
        return {};
    const int row = m_order.at(index.row());
    const int field = m_fieldIndex.value(index.column(), -1);
    // The tick column shows only a check box read through m_ticked, never text.
    if (isTickColumn(index.column())) {
        if (role == Qt::CheckStateRole)
            return m_ticked(row) ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (role == Qt::DisplayRole) {
        QString scratch;
        return cellText(row, m_shown.at(index.column()), scratch).toString();
    }
    if (role == Qt::TextAlignmentRole) {
        // Numeric fields align right; other fields align right only when the column's declared
        // content is a number kind, for example a Price column over a text field.
        switch (m_dataset->fieldKind(field)) {
        case FieldKind::Float:
        case FieldKind::Integer:
        case FieldKind::LargeInt:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return int((contentIsNumber(m_columns.at(index.column()).content) ? Qt::AlignRight : Qt::AlignLeft)
                       | Qt::AlignVCenter);
        }
    }
    return {};
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal) {
        if (section >= m_columns.size())
            return {};
        const QString shown = m_titles.value(section);
        // A title set through setShownTitle replaces the caption; the sort marker is added either
        // way.
        return (shown.isEmpty() ? m_columns.at(section).caption : shown) + sortMarker(section);
    }
    if (m_newRow && section == m_order.size())
        return u"*"_s; // the row being typed
    // Row numbers count shown rows from 1, so after a sort they still run down the view, not the
    // dataset.
    return section + 1; // row numbers follow the order shown
}

void DatasetModel::setShownTitle(int column, const QString& title)
{
    if (column < 0 || column >= m_columns.size())
        return;
    // m_titles grows only as far as the column asked for; a title equal to the present one emits
    // nothing.
    while (m_titles.size() <= column)
        m_titles << QString();
    if (m_titles.at(column) == title)
        return;
    m_titles[column] = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void DatasetModel::sort(int column, Qt::SortOrder order)
{
    sortByKeys({{column, order}});
}

QString DatasetModel::sortMarker(int column) const
{
    for (int k = 0; k < m_sortKeys.size(); ++k) {
        if (m_sortKeys.at(k).first != column)
            continue;
        // An up or down triangle for the direction; with more than one key its place among the
        // keys follows, such as " ▲2" for the second key.
        QString marker = m_sortKeys.at(k).second == Qt::AscendingOrder ? u" \u25B2"_s : u" \u25BC"_s;
        if (m_sortKeys.size() > 1)
            marker += QString::number(k + 1);
        return marker;
    }
    return {};
}

// The rank of each dataset row in one column: equal values share a rank, NULLs rank first;
// *count tells how many ranks there are.
QVector<int> DatasetModel::ranks(int field, int* count) const
{
    const int n = int(m_order.size());
    const FieldKind kind = m_dataset->fieldKind(field);
    const bool numeric = kind == FieldKind::Float || kind == FieldKind::Integer || kind == FieldKind::LargeInt
                         || kind == FieldKind::AutoInc || kind == FieldKind::Boolean;
    QVector<int> rank(n);
    // Numbers, booleans and date-times rank by a double key; every other kind ranks by its
    // collation key.
    if (numeric || kind == FieldKind::DateTime) {
        std::vector<std::pair<double, int>> keyed;
        keyed.reserve(n);
        bool nulls = false;
        for (int i = 0; i < n; ++i) {
            if (m_dataset->isNullAt(i, field)) {
                nulls = true;
                // NULLs take rank 0, which pushes every value's rank up by one.
                rank[i] = 0;
                continue;
            }
            double key = 0;
            if (kind == FieldKind::DateTime) {
                // The wall-clock date and time as stored, without a detour through the time zone.
                QDate date;
                QTime time;
                if (!m_dataset->wallClockAt(i, field, &date, &time)) {
                    const QDateTime t = m_dataset->valueRef(i, field).toDateTime();
                    date = t.date();
                    time = t.time();
                }
                // Seconds counted from the Julian day origin, so a later wall-clock date and time
                // always gives a larger key.
                key = double(date.toJulianDay()) * 86400.0 + time.msecsSinceStartOfDay() / 1000.0;
            } else {
                key = m_dataset->numberOrZeroAt(i, field);
            }
            // NaN is mapped to minus infinity so std::sort gets a strict order; NaN cells rank
            // with the lowest values.
            keyed.emplace_back(std::isnan(key) ? -HUGE_VAL : key, i);
        }
        std::sort(keyed.begin(), keyed.end());
        int next = nulls ? 1 : 0;
        for (size_t k = 0; k < keyed.size(); ++k) {
            // Equal keys share a rank: keys 5, 5, 7 with a NULL present give ranks 1, 1, 2 and
            // next ends at 2.
            if (k > 0 && keyed[k - 1].first < keyed[k].first)
                ++next;
            rank[keyed[k].second] = next;
        }
        *count = keyed.empty() ? next : next + 1;
        return rank;
    }
    // Pinyin order through ICU sort keys: one per distinct stored text, one per other cell.
    UErrorCode status = U_ZERO_ERROR;
    UCollator* coll = ucol_open("zh", &status);
    auto sortKey = [&](QStringView text) {
        // The buffer first allows four bytes per character plus 16; when ucol_getSortKey reports a
        // longer key the buffer grows and the key is made again.
        QByteArray key(int(text.size()) * 4 + 16, Qt::Uninitialized);
        const UChar* src = reinterpret_cast<const UChar*>(text.utf16());
        int len = ucol_getSortKey(coll, src, int(text.size()), reinterpret_cast<uint8_t*>(key.data()), int(key.size()));
        if (len > key.size()) {
            key.resize(len);
            len = ucol_getSortKey(coll, src, int(text.size()), reinterpret_cast<uint8_t*>(key.data()), int(key.size()));
        }
        // The reported length counts the key's closing zero byte, which is cut so keys compare by
        // their own bytes alone.
        key.truncate(std::max(0, len - 1));
        return key;
    };
    std::vector<QByteArray> keys;
    std::vector<int> keyOfText(m_dataset->sharedTextCount(), -1);
    std::vector<int> keyOfRow(n);
    QString scratch;
    for (int i = 0; i < n; ++i) {
        const int text = m_dataset->sharedTextIndex(i, field);
        // keyOfText holds the key index of each shared text, -1 until that text is first met.
        int* known = text >= 0 ? &keyOfText[text] : nullptr;
        if (!known || *known < 0) {
            keys.push_back(sortKey(known ? m_dataset->sharedText(text) : m_dataset->textView(i, field, scratch)));
            if (known)
                *known = int(keys.size()) - 1;
        }
        keyOfRow[i] = known ? *known : int(keys.size()) - 1;
    }
    ucol_close(coll);
    std::vector<int> byKey(keys.size());
    std::iota(byKey.begin(), byKey.end(), 0);
    // Keys are ordered by their bytes, and keys equal byte for byte share a rank, so equal texts
    // tie.
    std::sort(byKey.begin(), byKey.end(), [&](int a, int b) { return keys[a] < keys[b]; });
    std::vector<int> keyRank(keys.size());
    int next = 0;
    for (size_t k = 0; k < byKey.size(); ++k) {
        if (k > 0 && keys[byKey[k - 1]] < keys[byKey[k]])
            ++next;
        keyRank[byKey[k]] = next;
    }
    for (int i = 0; i < n; ++i)
        rank[i] = keyRank[keyOfRow[i]];
    *count = keys.empty() ? 0 : next + 1;
    return rank;
}

// Sorts by several columns, the first key most significant; keys on a column without a field are
// skipped, and an empty list restores the dataset's order and clears the markers.
void DatasetModel::sortByKeys(const QList<QPair<int, Qt::SortOrder>>& keys)
{
    if (!m_dataset)
        return;
    if (!keys.isEmpty() && m_dataset->active())
        m_dataset->fetchAll(); // every row takes part
    QList<QPair<int, Qt::SortOrder>> valid;
    QVector<QVector<int>> rankOf;
    QVector<int> rankCount;
    for (const auto& key : keys) {
        const int field = key.first >= 0 && key.first < m_columns.size() ? m_fieldIndex.at(key.first) : -1;
        if (field < 0)
            continue;
        valid << key;
        int count = 0;
        rankOf << ranks(field, &count);
        rankCount << count;
    }
    m_sortKeys = valid;
    const int n = int(m_order.size());
    QVector<int> rows(n);
    std::iota(rows.begin(), rows.end(), 0);
    // Rows equal in every key keep the dataset's order, in either direction: a stable counting
    // sort by the last key, then by each key before it.
    QVector<int> sorted(n);
    // Example: for keys (A ascending, B descending) the rows are first counting-sorted by B's
    // rank, then stably by A, so rows with equal A stay in B's descending order.
    for (qsizetype k = valid.size() - 1; k >= 0; --k) {
        const QVector<int>& rank = rankOf.at(k);
        const int count = rankCount.at(k);
        const bool down = valid.at(k).second == Qt::DescendingOrder;
        std::vector<int> start(size_t(count) + 1, 0);
        // Descending reverses the bucket number, not the pass, so rows of equal rank still keep
        // the earlier pass's order.
        auto bucket = [&](int row) { return down ? count - 1 - rank[row] : rank[row]; };
        for (int row : std::as_const(rows))
            ++start[bucket(row) + 1];
        std::partial_sum(start.begin(), start.end(), start.begin());
        for (int row : std::as_const(rows))
            sorted[start[bucket(row)]++] = row;
        rows.swap(sorted);
    }
    emit layoutAboutToBeChanged();
    // Persistent indexes, such as a view's selection and current cell, are remembered by dataset
    // row before m_order changes, then moved to where those rows now show.
    const QModelIndexList before = persistentIndexList();
    QVector<int> beforeRows;
    for (const QModelIndex& i : before)
        beforeRows << m_order.at(i.row());
    m_order = rows;
    for (int i = 0; i < n; ++i)
        m_position[m_order[i]] = i;
    QModelIndexList after;
    for (int k = 0; k < before.size(); ++k)
        after << index(m_position.at(beforeRows.at(k)), before.at(k).column());
    changePersistentIndexList(before, after);
    emit layoutChanged();
    // Every header text may change, because the sort markers moved.
    emit headerDataChanged(Qt::Horizontal, 0, std::max(0, int(m_columns.size()) - 1));
}

// Resets the model because the tick column's flags and data change with it; both callbacks take
// dataset rows, not shown rows.
void DatasetModel::setTicks(const QString& field, std::function<bool(int)> ticked, std::function<void(int, bool)> setTicked)
{
    beginResetModel();
    m_tickField = field;
    m_ticked = std::move(ticked);
    m_setTicked = std::move(setTicked);
    endResetModel();
}

bool DatasetModel::isTickColumn(int column) const
{
    // The tick column is found by field name, ignoring case; an empty name means there is none.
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
    // The shown row is mapped to its dataset row for the callback; only this one cell is reported
    // as changed.
    m_setTicked(m_order.at(index.row()), value.toInt() == Qt::Checked);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

// -1 for a row outside the dataset rows, the typing row included.
int DatasetModel::datasetRow(int shownRow) const
{
    return shownRow >= 0 && shownRow < m_order.size() ? m_order.at(shownRow) : -1;
}

int DatasetModel::shownRow(int datasetRow) const
{
    // -1 for a row the model has not taken in, such as one not yet fetched.
    return datasetRow >= 0 && datasetRow < m_position.size() ? m_position.at(datasetRow) : -1;
}

} // namespace plat
