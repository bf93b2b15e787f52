#include "datasetmodel.h"

#include "collation.h"

#include <unicode/ucol.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace plat {

int displayDecimals(const QString& displayFormat)
{
    if (displayFormat.isEmpty())
        return -1;
    const int dot = int(displayFormat.indexOf(QLatin1Char('.')));
    return dot < 0 ? 0 : int(displayFormat.size()) - dot - 1;
}

int columnDecimals(const GridColumn& column)
{
    const int format = displayDecimals(column.displayFormat);
    return format >= 0 ? format : contentDecimals(column.content);
}

namespace {
bool formatted(const QVariant& value, FieldKind kind, int decimals)
{
    return decimals >= 0 && value.isValid() && !value.isNull()
           && (kind == FieldKind::Float || kind == FieldKind::Integer || kind == FieldKind::LargeInt);
}
} // namespace

QString formatCell(const QVariant& value, FieldKind kind, const QString& displayFormat)
{
    return formatCell(value, kind, displayDecimals(displayFormat));
}

QString formatCell(const QVariant& value, FieldKind kind, int decimals)
{
    if (formatted(value, kind, decimals))
        return QString::number(value.toDouble(), 'f', decimals);
    return fieldText(value, kind);
}

QStringView formatCellView(const QVariant& value, FieldKind kind, int decimals, QString& scratch)
{
    if (formatted(value, kind, decimals)) {
        scratch = QString::number(value.toDouble(), 'f', decimals);
        return scratch;
    }
    return fieldTextView(value, kind, scratch);
}

DatasetModel::DatasetModel(QObject* parent) : QAbstractTableModel(parent) {}

void DatasetModel::setSource(Dataset* dataset, const QList<GridColumn>& columns)
{
    beginResetModel();
    m_dataset = dataset;
    m_columns = columns;
    m_fieldIndex.clear();
    m_shown.clear();
    m_sortKeys.clear();
    for (const GridColumn& c : m_columns) {
        m_fieldIndex << (m_dataset ? m_dataset->fieldIndex(c.field) : -1);
        m_shown << shownColumn(c);
    }
    const int n = m_dataset && m_dataset->active() ? m_dataset->fetchedCount() : 0;
    m_order.resize(n);
    m_position.resize(n);
    for (int i = 0; i < n; ++i)
        m_order[i] = m_position[i] = i;
    m_sortKeys.clear();
    endResetModel();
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
    QString scratch;
    return cellText(datasetRow, shownColumn(column), scratch).toString();
}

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
    if (!m_dataset)
        return {};
    bool number = false;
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
    const int row = m_order.at(index.row());
    const int field = m_fieldIndex.value(index.column(), -1);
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
    if (orientation == Qt::Horizontal)
        return section < m_columns.size() ? m_columns.at(section).caption + sortMarker(section) : QVariant();
    return section + 1; // row numbers follow the order shown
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
        QString marker = m_sortKeys.at(k).second == Qt::AscendingOrder ? u" \u25B2"_s : u" \u25BC"_s;
        if (m_sortKeys.size() > 1)
            marker += QString::number(k + 1);
        return marker;
    }
    return {};
}

// The rank of each dataset row in one column: equal values share a rank, NULLs rank first.
QVector<int> DatasetModel::ranks(int field) const
{
    const int n = int(m_order.size());
    QVector<int> rows(n);
    for (int i = 0; i < n; ++i)
        rows[i] = i;
    const FieldKind kind = m_dataset->fieldKind(field);
    const bool numeric = kind == FieldKind::Float || kind == FieldKind::Integer || kind == FieldKind::LargeInt
                         || kind == FieldKind::AutoInc || kind == FieldKind::Boolean;
    QVector<int> rank(n);
    auto rankSorted = [&](auto less) {
        std::stable_sort(rows.begin(), rows.end(), less);
        for (int k = 0, r = 0; k < n; ++k) {
            if (k > 0 && less(rows[k - 1], rows[k]))
                ++r;
            rank[rows[k]] = r;
        }
    };
    if (numeric || kind == FieldKind::DateTime) {
        QVector<double> keys(n);
        QVector<char> nulls(n);
        for (int i = 0; i < n; ++i) {
            const QVariant& v = m_dataset->valueRef(i, field);
            nulls[i] = v.isNull();
            if (kind == FieldKind::DateTime) {
                // The wall-clock date and time as stored, without a detour through the time zone.
                const QDateTime t = v.toDateTime();
                keys[i] = double(t.date().toJulianDay()) * 86400.0 + t.time().msecsSinceStartOfDay() / 1000.0;
            } else {
                keys[i] = v.toDouble();
            }
        }
        rankSorted([&](int a, int b) {
            if (nulls[a] != nulls[b])
                return nulls[a] > nulls[b];
            return !nulls[a] && keys[a] < keys[b];
        });
    } else {
        // Pinyin order through ICU sort keys, made once per row.
        UErrorCode status = U_ZERO_ERROR;
        UCollator* coll = ucol_open("zh", &status);
        QVector<QByteArray> keys(n);
        QString scratch;
        for (int i = 0; i < n; ++i) {
            const QStringView text = m_dataset->textView(i, field, scratch);
            QByteArray key(int(text.size()) * 4 + 16, Qt::Uninitialized);
            const UChar* src = reinterpret_cast<const UChar*>(text.utf16());
            int len = ucol_getSortKey(coll, src, int(text.size()), reinterpret_cast<uint8_t*>(key.data()), int(key.size()));
            if (len > key.size()) {
                key.resize(len);
                len = ucol_getSortKey(coll, src, int(text.size()), reinterpret_cast<uint8_t*>(key.data()), int(key.size()));
            }
            key.truncate(std::max(0, len - 1));
            keys[i] = key;
        }
        ucol_close(coll);
        rankSorted([&](int a, int b) { return keys[a] < keys[b]; });
    }
    return rank;
}

void DatasetModel::sortByKeys(const QList<QPair<int, Qt::SortOrder>>& keys)
{
    if (!m_dataset)
        return;
    if (!keys.isEmpty() && m_dataset->active())
        m_dataset->fetchAll(); // every row takes part
    QList<QPair<int, Qt::SortOrder>> valid;
    QVector<QVector<int>> rankOf;
    for (const auto& key : keys) {
        const int field = key.first >= 0 && key.first < m_columns.size() ? m_fieldIndex.at(key.first) : -1;
        if (field < 0)
            continue;
        valid << key;
        rankOf << ranks(field);
    }
    m_sortKeys = valid;
    const int n = int(m_order.size());
    QVector<int> rows(n);
    for (int i = 0; i < n; ++i)
        rows[i] = i;
    // Rows equal in every key keep the dataset's order, in either direction.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        for (int k = 0; k < valid.size(); ++k) {
            const int ra = rankOf[k][a], rb = rankOf[k][b];
            if (ra != rb)
                return valid.at(k).second == Qt::AscendingOrder ? ra < rb : ra > rb;
        }
        return false;
    });
    emit layoutAboutToBeChanged();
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
    emit headerDataChanged(Qt::Horizontal, 0, std::max(0, int(m_columns.size()) - 1));
}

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
    m_setTicked(m_order.at(index.row()), value.toInt() == Qt::Checked);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

int DatasetModel::datasetRow(int shownRow) const
{
    return shownRow >= 0 && shownRow < m_order.size() ? m_order.at(shownRow) : -1;
}

int DatasetModel::shownRow(int datasetRow) const
{
    return datasetRow >= 0 && datasetRow < m_position.size() ? m_position.at(datasetRow) : -1;
}

} // namespace plat
