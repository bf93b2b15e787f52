/*
 * Holds a document's lines in a local table and edits them in a grid. EditBufferModel reads every
 * row into memory (reload), edits values there, and writes one row at a time (post): an update by
 * iid, or an insert that then reads the new iid back. Each row keeps a copy of its values from its
 * first change, so cancel can restore them. Before writing, the config's beforePost hook
 * re-derives fields through BufferRecord, and a row with any value that cannot be stored throws
 * RowRefused. EditBufferGrid, a table view with BufferDelegate editors, decides when to post: on
 * leaving a row, on a click, when focus moves to another control, and for every unposted row on
 * save.
 */
#include "editbuffer.h"

#include "batchwrite.h"
#include "dataset.h"
#include "dbcause.h"
#include "gridtitle.h"
#include "guard.h"
#include "messages.h"
#include "valuecheck.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace plat {

// Linear search with an exact, case-sensitive match on the field name; the first match wins and -1
// means no grid column shows the field.
int BufferConfig::columnOf(const QString& field) const
{
    for (int c = 0; c < columns.size(); ++c)
        if (columns.at(c).field == field)
            return c;
    return -1;
}

// ---- BufferRecord ----

QVariant BufferRecord::value(const QString& field) const
{
    // Lower-cased because the index is keyed by the lower-cased field names that reload builds; an
    // unknown field gives an invalid QVariant.
    const int i = m_index->value(field.toLower(), -1);
    return i < 0 ? QVariant() : m_values->at(i);
}

// Null reads as 0, so a hook works on empty cells. A QString value (typed text in a number cell)
// becomes NaN before the isAmount check. Whatever that check rejects throws UserError, which
// post's catch-all swallows, leaving the hook's later fields unset.
double BufferRecord::number(const QString& field) const
{
    const QVariant v = value(field);
    if (v.isNull())
        return 0.0;
    // Text typed into a number cell that is no amount is no figure: nothing is derived from it.
    const double d = v.metaType().id() == QMetaType::QString ? std::nan("") : v.toDouble();
    if (!isAmount(d))
        throw UserError(amountRangeText());
    return d;
}

QString BufferRecord::text(const QString& field) const
{
    const QVariant v = value(field);
    return v.isNull() ? QString() : v.toString();
}

// Unknown fields are ignored without notice. When a written list is attached, as in derivedFields'
// probe, each field index is recorded once, however often the hook sets it.
void BufferRecord::setValue(const QString& field, const QVariant& value)
{
    const int i = m_index->value(field.toLower(), -1);
    if (i < 0)
        return;
    (*m_values)[i] = value;
    if (m_written && !m_written->contains(i))
        m_written->append(i);
}

// ---- EditBufferModel ----

namespace {

bool isNumberKind(FieldKind kind)
{
    return kind == FieldKind::Float || kind == FieldKind::Integer || kind == FieldKind::LargeInt;
}

bool isText(const QVariant& v)
{
    return v.metaType().id() == QMetaType::QString;
}

// Why a field's value cannot be stored: a number field holding typed text that is no amount, a
// number beyond the amounts the boxes take, a text the databases would mangle.
QString valueRefusalOf(const QVariant& v, FieldKind kind)
{
    // An empty value is never refused, whatever the field kind.
    if (v.isNull())
        return {};
    if (!isNumberKind(kind))
        return valueRefusal(v);
    if (isText(v)) {
        // A long run of digits is a number too large, not a mistyped one.
        static const QRegularExpression digits(QStringLiteral("^\\s*-?\\d+\\.?\\d*\\s*$"));
        const QString typed = v.toString();
        // "12345678901234567890" matches the digit pattern and is reported as out of range; "12a"
        // does not match and gets the not-a-number wording.
        return digits.match(typed).hasMatch() ? amountRangeText() : amountRefusal(typed, QStringLiteral("不是有效的数值！"));
    }
    // A stored number, whether from setData or a hook, is refused when isAmount rejects it.
    if (!isAmount(v.toDouble()))
        return amountRangeText();
    return {};
}

} // namespace

// The dataset is named after the table and parented to the model. reload runs at once, so the
// field lists and rows exist before any other call.
EditBufferModel::EditBufferModel(Connection& local, BufferConfig config, QObject* parent)
    : QAbstractTableModel(parent), m_local(local), m_config(std::move(config))
{
    m_dataset = new Dataset(QStringLiteral("buffer_") + m_config.table, &m_local, this);
    reload();
}

EditBufferModel::~EditBufferModel() = default;

Dataset& EditBufferModel::dataset()
{
    return *m_dataset;
}

// Rebuilds everything from the table: lower-cased field names, kinds, the name index, and the
// field behind each grid column (-1 when a column names no field; data and setData treat such a
// column as empty). Then it copies every row into memory and closes the dataset. Edits not yet
// posted are dropped.
void EditBufferModel::reload()
{
    Dataset& q = dataset();
    q.close();
    // Ordered by iid so the grid shows rows in the order they were inserted. The table name goes
    // into the SQL as given in the config.
    q.setSql(QStringLiteral("select * from %1 order by iid").arg(m_config.table));
    q.open();
    beginResetModel();
    m_fields.clear();
    m_kinds.clear();
    m_index.clear();
    for (int c = 0; c < q.fieldCount(); ++c) {
        m_fields << q.fieldName(c).toLower();
        m_kinds << q.fieldKind(c);
        m_index.insert(m_fields.last(), c);
    }
    m_columnField.clear();
    for (const BufferColumn& column : m_config.columns)
        m_columnField << m_index.value(column.field.toLower(), -1);
    m_rows.clear();
    m_rows.reserve(q.recordCount());
    const int iidColumn = m_index.value(QStringLiteral("iid"), -1);
    for (int r = 0; r < q.recordCount(); ++r) {
        Row row;
        row.values.resize(m_fields.size());
        for (int c = 0; c < m_fields.size(); ++c)
            row.values[c] = q.valueAt(r, c);
        // Rows without an iid column get 0, which the model treats as never posted.
        row.iid = iidColumn >= 0 ? row.values.at(iidColumn).toLongLong() : 0;
        m_rows << row;
    }
    q.close();
    endResetModel();
}

// Every field but iid, as named parameters, so the database assigns iid: fields iid, code, qty
// give "insert into t(code,qty) values(:code,:qty)".
QString EditBufferModel::insertSql() const
{
    QStringList columns;
    QStringList marks;
    for (const QString& f : m_fields) {
        if (f == QLatin1String("iid"))
            continue;
        columns << f;
        marks << QLatin1Char(':') + f;
    }
    return QStringLiteral("insert into %1(%2) values(%3)")
        .arg(m_config.table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

// The delete and the blank rows run inside one transaction that is committed only if both get
// through; the model is reloaded only after the block closes. It relies on m_fields from an
// earlier reload.
void EditBufferModel::reset(const QString& number, bool blankRows)
{
    Dataset& q = dataset();
    {
        Transaction transaction(m_local);
        q.close();
        q.execSql(QStringLiteral("delete from %1 ").arg(m_config.table));
        if (blankRows && m_config.blankRows > 0) {
            // Blank rows: empty texts, NULL numbers and dates, the document number; one batch.
            QList<BatchColumn> columns;
            QVariantList blank;
            for (int c = 0; c < m_fields.size(); ++c) {
                const QString& f = m_fields.at(c);
                if (f == QLatin1String("iid"))
                    continue;
                // Compared in lower case because m_fields holds lower-cased names. The
                // document-number field gets the number as text even if its column is not a text
                // field.
                const bool isNumber = f == m_config.numberField.toLower();
                columns.append({f, isNumber || m_kinds.at(c) == FieldKind::Text ? BatchType::Text : BatchType::Number});
                // Blank rows hold empty strings in text fields and NULL elsewhere, the same as
                // insertBlankRow gives a new row. blankRows 5 appends five copies of this row.
                blank.append(isNumber ? QVariant(number) : m_kinds.at(c) == FieldKind::Text ? QVariant(QString()) : QVariant());
            }
            BatchRows rows(columns);
            for (int i = 0; i < m_config.blankRows; ++i)
                rows.append(blank);
            plat::insertRows(m_local, m_config.table, rows);
        }
        transaction.commit();
    }
    reload();
}

// Shared by post's lost-row error and postForSave's mismatch message, so both tell the clerk the
// same remedy.
QString EditBufferModel::foreignChangeText()
{
    return QStringLiteral("别的程序改动了本地数据库里的编辑区。请关闭使用同一数据文件夹的其它程序，重新打开这个窗口后再录入。");
}

// Rows never posted (iid 0) are left out. The sorted in-memory iids must equal the table's iids
// exactly: memory {3, 1} against table {1, 3, 4} is false, and so is a row deleted from the table
// by another program.
bool EditBufferModel::tableHoldsShownRows()
{
    // Shown rows are posted rows (a row not stored yet is no line of the table); the table may
    // hold no row the grid does not show.
    QList<qint64> shown;
    for (const Row& r : std::as_const(m_rows))
        if (r.iid != 0)
            shown << r.iid;
    Dataset& q = dataset();
    q.close();
    q.open(QStringLiteral("select iid from %1 order by iid").arg(m_config.table));
    QList<qint64> stored;
    for (q.first(); !q.eof(); q.next())
        stored << q.asInteger(QStringLiteral("iid"));
    q.close();
    std::sort(shown.begin(), shown.end());
    return shown == stored;
}

int EditBufferModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int EditBufferModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_config.columns.size());
}

// Columns without a field show nothing. Null shows as an empty string. Display role formats
// numbers by the column's content kind when it has decimals. Edit role never does, so the editor
// receives the plain figure.
QVariant EditBufferModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const int f = m_columnField.value(index.column(), -1);
    if (f < 0)
        return {};
    const FieldKind kind = m_kinds.at(f);
    // Both roles share this path so the editor opens on the same text the delegate later compares
    // against.
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        const QVariant& v = m_rows.at(index.row()).values.at(f);
        if (v.isNull())
            return QString();
        if (isText(v))
            return v.toString(); // typed into a number cell, not a number yet
        const ContentKind content = m_config.columns.at(index.column()).content;
        if (role == Qt::DisplayRole && contentDecimals(content) != -1 && isNumberKind(kind))
            return contentNumberText(content, v.toDouble());
        if (kind == FieldKind::Float)
            return floatText(v.toDouble());
        return fieldText(v, kind);
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(isNumberKind(kind) ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

// Number fields: blank text stores NULL, text that parses stores a double or an integer, and other
// text is kept as typed so cellRefusal reports it. Text fields never get NULL from editing,
// because a null string is stored as "". Returns true for any mapped column, even when the value
// is unchanged.
bool EditBufferModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    const int f = m_columnField.value(index.column(), -1);
    if (f < 0)
        return false;
    QVariant stored;
    const QString typed = value.toString();
    if (isNumberKind(m_kinds.at(f))) {
        if (!typed.trimmed().isEmpty()) {
            // Text that is no amount stays as typed, refused until it is mended.
            const std::optional<double> n = parseAmount(typed);
            if (!n)
                stored = typed;
            else
                stored = m_kinds.at(f) == FieldKind::Float ? QVariant(*n) : QVariant(qint64(*n));
        }
    } else {
        stored = typed.isNull() ? QString(QLatin1String("")) : typed;
    }
    setValue(index.row(), m_fields.at(f), stored);
    return true;
}

// A shown title from fitColumns replaces the caption only when it is not empty. Row headers stay
// blank because the vertical header is only a narrow marker strip.
QVariant EditBufferModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal)
        return m_titles.value(section).isEmpty() ? m_config.columns.value(section).caption : m_titles.value(section);
    if (role == Qt::DisplayRole && orientation == Qt::Vertical)
        return QString();
    if (role == Qt::TextAlignmentRole && orientation == Qt::Horizontal)
        return int(Qt::AlignCenter);
    return {};
}

// Out-of-range columns are ignored. The list is padded with empty titles up to the column, so
// earlier columns keep their captions.
void EditBufferModel::setShownTitle(int column, const QString& title)
{
    if (column < 0 || column >= m_config.columns.size())
        return;
    while (m_titles.size() <= column)
        m_titles << QString();
    m_titles[column] = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

Qt::ItemFlags EditBufferModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

// The raw stored value, which for a number field may be the QString typed there.
QVariant EditBufferModel::value(int row, const QString& field) const
{
    const int f = m_index.value(field.toLower(), -1);
    if (row < 0 || row >= m_rows.size() || f < 0)
        return {};
    return m_rows.at(row).values.at(f);
}

// Typed text is returned as typed, other values through fieldText, and null as an empty string.
QString EditBufferModel::text(int row, const QString& field) const
{
    const int f = m_index.value(field.toLower(), -1);
    if (row < 0 || row >= m_rows.size() || f < 0)
        return {};
    const QVariant& v = m_rows.at(row).values.at(f);
    if (isText(v))
        return v.toString();
    return v.isNull() ? QString() : fieldText(v, m_kinds.at(f));
}

// Checks only fields shown in a grid column; empty means the cell can be stored.
QString EditBufferModel::cellRefusal(int row, int column) const
{
    const int f = m_columnField.value(column, -1);
    if (row < 0 || row >= m_rows.size() || f < 0)
        return {};
    return valueRefusalOf(m_rows.at(row).values.at(f), m_kinds.at(f));
}

// Grid columns are checked first so a refusal can point at a cell. Then every field is checked,
// which also catches hidden or derived fields; these report column -1. An empty message means the
// row can be written.
EditBufferModel::Refusal EditBufferModel::rowRefusal(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    for (int c = 0; c < m_columnField.size(); ++c) {
        const QString why = cellRefusal(row, c);
        if (!why.isEmpty())
            return {c, why};
    }
    const Row& r = m_rows.at(row);
    for (int f = 0; f < m_fields.size(); ++f) {
        const QString why = valueRefusalOf(r.values.at(f), m_kinds.at(f));
        if (!why.isEmpty())
            return {-1, why};
    }
    return {};
}

QString EditBufferModel::refusalText(int row, const Refusal& refusal) const
{
    const QString where = refusal.column >= 0
        ? QStringLiteral("第%1行“%2”：").arg(row + 1).arg(m_config.columns.value(refusal.column).caption)
        : QStringLiteral("第%1行：").arg(row + 1);
    return where + refusal.message;
}

// Takes the copy only once per editing round, so cancel goes back to the values before the first
// change, not the last one.
void EditBufferModel::beginEdit(Row& row)
{
    if (!row.editing) {
        row.saved = row.values;
        row.editing = true;
    }
}

// Unknown rows or fields are ignored. beginEdit runs even when the value is unchanged, so the row
// becomes editing but not modified, and leaving it then cancels instead of posting.
void EditBufferModel::setValue(int row, const QString& field, const QVariant& value)
{
    const int f = m_index.value(field.toLower(), -1);
    if (row < 0 || row >= m_rows.size() || f < 0)
        return;
    Row& r = m_rows[row];
    beginEdit(r);
    QVariant& slot = r.values[f];
    // Nullness is compared as well as equality, so changing between NULL and a value that compares
    // equal to it still counts as a change.
    if (slot.isNull() == value.isNull() && slot == value)
        return;
    slot = value;
    r.modified = true;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

bool EditBufferModel::isEditing(int row) const
{
    return row >= 0 && row < m_rows.size() && m_rows.at(row).editing;
}

bool EditBufferModel::isModified(int row) const
{
    return row >= 0 && row < m_rows.size() && m_rows.at(row).modified;
}

// Returns the field indexes the hook writes. An exception from the hook is swallowed so the fields
// it set before throwing still count. Without a hook the list is empty and post clears nothing.
QList<int> EditBufferModel::derivedFields() const
{
    QList<int> written;
    if (!m_config.beforePost)
        return written;
    // The hook run on an empty row sets every field it derives.
    QVector<QVariant> empty(m_fields.size());
    BufferRecord probe(&empty, &m_index, &written);
    try {
        m_config.beforePost(probe);
    } catch (...) {
    }
    return written;
}

// Order matters: clear the derived fields, run the hook, check the whole row, then write, then
// read back a new iid. A refused row throws RowRefused and stays editing and modified with its
// values. A lost row throws DbError. Both propagate to the caller.
void EditBufferModel::post(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    Row& r = m_rows[row];
    beginEdit(r);
    // The figures the hook derives are worked out afresh from the cells as they are now: one
    // whose input is refused, or that is no amount itself, shows empty, never the last figure
    // that could be worked out.
    const QList<int> derived = derivedFields();
    // Cleared first so a figure the hook cannot work out this time shows empty, not its old value.
    for (int f : derived)
        r.values[f] = QVariant();
    if (m_config.beforePost) {
        BufferRecord record(&r.values, &m_index);
        try {
            m_config.beforePost(record);
        } catch (...) {
            // The hook's errors never stop a post: what it set so far stays.
        }
    }
    // Nothing that cannot be stored is written: the row keeps it until the clerk mends it.
    const Refusal refused = rowRefusal(row);
    // Only the derived fields that are themselves refused are blanked; typed cells keep their text
    // so the clerk can mend it.
    if (!refused.message.isEmpty()) {
        for (int f : derived)
            if (!valueRefusalOf(r.values.at(f), m_kinds.at(f)).isEmpty())
                r.values[f] = QVariant();
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        throw RowRefused(row, refused.column, refusalText(row, refused));
    }
    Dataset& q = dataset();
    q.close();
    // A posted row is updated in place, every field but iid, keyed by its iid; an unposted row is
    // inserted.
    if (r.iid != 0) {
        QStringList assignments;
        for (const QString& f : m_fields)
            if (f != QLatin1String("iid"))
                assignments << f + QStringLiteral("=:") + f;
        q.setSql(QStringLiteral("update %1 set %2 where iid=:iid").arg(m_config.table, assignments.join(QLatin1Char(','))));
        q.setInteger(QStringLiteral("iid"), r.iid);
    } else {
        q.setSql(insertSql());
    }
    for (int c = 0; c < m_fields.size(); ++c)
        if (m_fields.at(c) != QLatin1String("iid"))
            q.setParam(m_fields.at(c), r.values.at(c));
    // Zero affected rows on an update means another program removed the row; the edit state is
    // left as it was.
    if (q.execSql() == 0 && r.iid != 0)
        throw DbError(QStringLiteral("本地数据库里已没有这一行：%1").arg(foreignChangeText()));
    if (r.iid == 0) {
        // Read on the same local connection right after the insert, so it returns this row's iid.
        // It is copied into the iid field too, so later updates and the table check see it.
        q.open(QStringLiteral("select last_insert_rowid() as iid"));
        r.iid = q.asInteger(QStringLiteral("iid"));
        q.close();
        const int iidColumn = m_index.value(QStringLiteral("iid"), -1);
        if (iidColumn >= 0)
            r.values[iidColumn] = r.iid;
    }
    r.editing = false;
    r.modified = false;
    r.saved.clear();
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    // The config's callback runs before the afterPost signal, and both run only after the row is
    // stored and its edit state cleared.
    if (m_config.afterPost)
        m_config.afterPost();
    emit afterPost(row);
}

// A row opened but not changed is cancelled, not written; post may throw, leaving the row editing.
void EditBufferModel::finishEdit(int row)
{
    if (!isEditing(row))
        return;
    if (m_rows.at(row).modified)
        post(row);
    else
        cancel(row);
}

// A row never posted has nothing to go back to, so it is removed from the model entirely. A posted
// row gets back the values copied when its editing began.
void EditBufferModel::cancel(int row)
{
    if (!isEditing(row))
        return;
    Row& r = m_rows[row];
    if (r.iid == 0) {
        beginRemoveRows({}, row, row);
        m_rows.removeAt(row);
        endRemoveRows();
        return;
    }
    r.values = r.saved;
    r.saved.clear();
    r.editing = false;
    r.modified = false;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// The position is clamped: -1 gives 0, and 99 with five rows gives 5. The new row starts editing
// but not modified, so leaving it untouched removes it again through cancel.
int EditBufferModel::insertBlankRow(int position)
{
    position = qBound(0, position, int(m_rows.size()));
    Row r;
    r.values.resize(m_fields.size());
    for (int c = 0; c < m_fields.size(); ++c)
        if (m_kinds.at(c) == FieldKind::Text)
            r.values[c] = QString(QLatin1String(""));
    r.editing = true;
    r.saved = r.values;
    beginInsertRows({}, position, position);
    m_rows.insert(position, r);
    endInsertRows();
    return position;
}

// A posted row is deleted from the table by iid before it leaves the model; an unposted one only
// leaves the model.
void EditBufferModel::deleteRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    const qint64 iid = m_rows.at(row).iid;
    if (iid != 0) {
        Dataset& q = dataset();
        q.close();
        q.setSql(QStringLiteral("delete from %1 where iid=:iid").arg(m_config.table));
        q.setInteger(QStringLiteral("iid"), iid);
        q.execSql();
    }
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

// ---- BufferDelegate ----

namespace {

// Three 2.4-pixel dots centred at x 3.5, 8 and 12.5 near the bottom of a 16-pixel transparent
// square.
QIcon ellipsisIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setBrush(Qt::black);
    for (int i = 0; i < 3; ++i)
        painter.drawEllipse(QPointF(3.5 + i * 4.5, 11), 1.2, 1.2);
    return QIcon(pixmap);
}

} // namespace

// Keeps the grid to read the column config and to commit and signal from the ellipsis button.
BufferDelegate::BufferDelegate(EditBufferGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

// The editor depends on the column's config. A pick list is an editable combo box, so free text is
// still possible. The ellipsis button commits the editor before signalling, so the handler finds
// the typed text already in the model. Plain and any other editor kind get a bare line edit.
QWidget* BufferDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const BufferColumn column = m_grid->buffer()->config().columns.value(index.column());
    switch (column.editor) {
    case BufferColumn::PickList: {
        auto* box = new QComboBox(parent);
        box->setEditable(true);
        box->addItems(column.items);
        return box;
    }
    case BufferColumn::Ellipsis: {
        auto* edit = new QLineEdit(parent);
        QAction* button = edit->addAction(ellipsisIcon(), QLineEdit::TrailingPosition);
        button->setObjectName(QStringLiteral("ellipsis"));
        const int col = index.column();
        connect(button, &QAction::triggered, m_grid, [grid = m_grid, col] {
            grid->commitEditor();
            emit grid->ellipsisClicked(col);
        });
        return edit;
    }
    case BufferColumn::Number: {
        auto* edit = new QLineEdit(parent);
        // Accepts what may be typed on the way to a number, such as "-" or "12.", while letters
        // and exponents such as "1e3" are rejected.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\s*-?\\d*\\.?\\d*\\s*")), edit));
        return edit;
    }
    case BufferColumn::Plain:
        break;
    }
    return new QLineEdit(parent);
}

void BufferDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // No item is current unless the cell holds one: Down from an empty cell picks the first.
        box->setCurrentIndex(box->findText(text));
        box->setEditText(text);
    }
    else if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->setText(text);
}

void BufferDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    QString text;
    if (auto* box = qobject_cast<QComboBox*>(editor))
        text = box->currentText();
    else if (auto* edit = qobject_cast<QLineEdit*>(editor))
        text = edit->text();
    // Writing the same text again is no change.
    if (text == index.data(Qt::EditRole).toString())
        return;
    model->setData(index, text, Qt::EditRole);
}

// ---- EditBufferGrid ----

EditBufferGrid::EditBufferGrid(EditBufferModel* model, QWidget* parent) : QTableView(parent), m_model(model)
{
    // One cell selected at a time, and typing any key starts editing. Sorting is off because the
    // grid's rows are the model's rows, and posting and refusals go by those indexes.
    setModel(model);
    setItemDelegate(new BufferDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                    | QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setSortingEnabled(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->setDefaultSectionSize(24);
    verticalHeader()->setFixedWidth(14);
    fitColumns();
    // Clicking writes the current row through postCurrent. posted is emitted whenever there was a
    // current row, even if the write failed; the failure stays in m_postFailure and is not shown
    // here.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex&) {
        if (postCurrent())
            emit posted();
    });
    // Focus is watched across the whole application so that moving to a control outside the grid
    // posts the row.
    connect(qApp, &QApplication::focusChanged, this, &EditBufferGrid::onFocusChanged);
}

namespace {

// Pixels around a cell's or a title's text: the cell's padding and grid line, the title's frame.
constexpr int CellMargin = 12;
constexpr int TitleMargin = 16;

} // namespace

// The content kind's sample text plus cell margin, plus room for an ellipsis or pick-list button
// (scroll bar width and 4 pixels), but never less than the configured width.
int EditBufferGrid::contentWidth(int column) const
{
    const BufferColumn c = m_model->config().columns.value(column);
    int content = contentTextWidth(c.content, fontMetrics()) + CellMargin;
    // The editor's button (ellipsis, pick list arrow) sits beside the text.
    if (c.editor == BufferColumn::Ellipsis || c.editor == BufferColumn::PickList)
        content += style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
    return qMax(c.width, content);
}

int EditBufferGrid::titleWidth(int column) const
{
    const QString title = m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    return widestLine(title, horizontalHeader()->fontMetrics()) + TitleMargin;
}

int EditBufferGrid::naturalWidth(int column) const
{
    return qMax(contentWidth(column), titleWidth(column));
}

// Each title is fitted to its content width, possibly broken into lines, before the width is set.
// The column is then as wide as the wider of content and fitted title. Runs at construction and on
// font change.
void EditBufferGrid::fitColumns()
{
    const auto& columns = m_model->config().columns;
    const QFontMetrics titleMetrics = horizontalHeader()->fontMetrics();
    for (int c = 0; c < columns.size(); ++c) {
        m_model->setShownTitle(c, fittedTitle(columns.at(c).caption, contentWidth(c), TitleMargin, titleMetrics));
        setColumnWidth(c, naturalWidth(c));
    }
}

void EditBufferGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitColumns();
}

// Only acts while an editor is open. Closing with NoHint keeps the closeEditor override from also
// acting on Enter.
void EditBufferGrid::commitEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// Turns a refusal or a database error into the text shown to the clerk, with the row counted from
// 1; empty means stored. Other exceptions pass through.
QString EditBufferGrid::tryPost(int row)
{
    try {
        m_model->post(row);
    } catch (const RowRefused& e) {
        return e.text();
    } catch (const DbError& e) {
        return QStringLiteral("第%1行无法保存：%2").arg(row + 1).arg(failureCause(e));
    }
    return {};
}

// An empty text shows nothing, so callers can pass a result without checking it first.
void EditBufferGrid::tell(const QString& text)
{
    if (text.isEmpty())
        return;
    showRefusal(window(), text);
    // The refused cell's editor may have closed under the box: the keyboard is then nowhere,
    // and the keys typed next would be lost. It goes to the grid, on its current cell.
    const QWidget* focus = QApplication::focusWidget();
    if (isVisible() && (!focus || !focus->isVisible() || focus->window() != window()))
        setFocus(Qt::OtherFocusReason);
}

// m_posting blocks re-entry: while it is set, currentChanged and a second postCurrent do nothing,
// for example when a message box moves focus. The return value says there was a row to post, not
// that the post worked.
bool EditBufferGrid::postCurrent()
{
    if (m_posting)
        return false;
    m_posting = true;
    commitEditor();
    const int row = currentRow();
    const bool any = row >= 0 && row < m_model->rowCount();
    m_postFailure = any ? tryPost(row) : QString();
    m_posting = false;
    return any;
}

// Posts every unposted row in order and stops at the first failure. It then moves to the refused
// cell, shows why, and returns false. On success it still returns false if the table does not hold
// exactly the shown rows, so nothing is saved that the clerk does not see.
bool EditBufferGrid::postForSave()
{
    if (m_posting)
        return false;
    commitEditor();
    // A new row nothing was typed into is no line.
    const int current = currentRow();
    if (m_model->isEditing(current) && !m_model->isModified(current))
        m_model->cancel(current);
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (!m_model->isUnposted(row))
            continue;
        // Set around each post so the currentChanged caused by selecting a refused cell does not
        // post again.
        m_posting = true;
        const QString failure = tryPost(row);
        if (!failure.isEmpty()) {
            // A refusal in a field outside the grid has column -1, so the first column is selected
            // instead.
            setCurrentIndex(m_model->index(row, qMax(0, m_model->rowRefusal(row).column)));
            m_posting = false;
            tell(failure);
            setFocus();
            return false;
        }
        m_posting = false;
    }
    // The save stores what the table holds: it must be what the clerk sees.
    QString problem;
    try {
        if (!m_model->tableHoldsShownRows())
            problem = QStringLiteral("表格里的明细与本地数据库里的不一致，这次没有保存任何数据：%1").arg(EditBufferModel::foreignChangeText());
    } catch (const DbError& e) {
        problem = QStringLiteral("无法读取本地数据库里的明细，这次没有保存任何数据：%1").arg(e.text());
    }
    tell(problem);
    return problem.isEmpty();
}

void EditBufferGrid::goHome()
{
    if (m_model->rowCount() > 0)
        setCurrentIndex(m_model->index(0, 0));
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    setFocus();
}

void EditBufferGrid::goToColumn(int column)
{
    // With no current row it uses row 0; on an empty grid nothing is selected but the grid still
    // takes focus.
    const int row = qMax(0, currentRow());
    if (row < m_model->rowCount() && column >= 0 && column < m_model->columnCount())
        setCurrentIndex(m_model->index(row, column));
    setFocus();
}

// When addOnEmpty is off, an empty grid takes no new row, so rows can then come only from reset's
// blank rows. An open editor is committed first so its text is not lost, and the cursor keeps its
// column.
void EditBufferGrid::appendRow()
{
    if (!m_model->config().addOnEmpty && m_model->rowCount() == 0)
        return;
    commitEditor();
    const int row = m_model->insertBlankRow(m_model->rowCount());
    setCurrentIndex(m_model->index(row, qMax(0, currentColumn())));
}

void EditBufferGrid::insertRowBeforeCurrent()
{
    if (!m_model->config().addOnEmpty && m_model->rowCount() == 0)
        return;
    commitEditor();
    const int column = qMax(0, currentColumn());
    // Without a current row the new row goes to the top.
    const int row = m_model->insertBlankRow(qMax(0, currentRow()));
    setCurrentIndex(m_model->index(row, column));
}

// Does nothing while posting or when there was no previous cell. Leaving a cell checks that cell;
// leaving a row also posts it, or cancels it if nothing changed. The row's message is shown only
// if it differs from the cell's: leaving a cell holding "abc" for the next row gives the same text
// twice, and it is shown once.
void EditBufferGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (!previous.isValid() || previous == current || m_posting)
        return;
    // Leaving a cell that cannot be stored says so; leaving its row stores the rest of it.
    const QString cell = m_model->cellRefusal(previous.row(), previous.column());
    const QString told = cell.isEmpty() ? QString() : m_model->refusalText(previous.row(), {previous.column(), cell});
    QString row;
    if (previous.row() != current.row() && m_model->isEditing(previous.row())) {
        if (m_model->isModified(previous.row()))
            row = tryPost(previous.row());
        else
            m_model->cancel(previous.row());
    }
    tell(told);
    if (row != told)
        tell(row);
}

void EditBufferGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Qt's default delegate closes the editor with SubmitModelCache when Return or Enter is
    // pressed, so this is how Enter in an editor reaches the grid's Enter handling.
    QTableView::closeEditor(editor, hint);
    // Enter in a cell editor commits it and then acts like Enter on the cell.
    if (hint == QAbstractItemDelegate::SubmitModelCache)
        enterPressed();
}

void EditBufferGrid::onFocusChanged(QWidget* old, QWidget* now)
{
    // A null widget counts as neither inside nor outside the grid.
    const bool wasInside = old && (old == this || isAncestorOf(old));
    const bool isInside = now && (now == this || isAncestorOf(now));
    // Only a move to another control of the same window leaves the grid; a dialog opened from
    // it (a lookup) does not.
    if (!wasInside || isInside || !now || now->window() != window())
        return;
    if (postCurrent()) {
        tell(m_postFailure);
        emit posted();
    }
}

// Enter while editing is left to the editor, whose closing calls enterPressed; otherwise the grid
// handles it directly.
void EditBufferGrid::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        enterPressed();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// What Enter does depends on the current column's config. RunEllipsis signals and stays put. Resum
// signals and then moves on to the next column. NextColumn just moves on. NextRow goes to column 0
// of the next row and stays on the last row. In the last column nothing moves.
void EditBufferGrid::enterPressed()
{
    const int column = currentColumn();
    if (column < 0)
        return;
    switch (m_model->config().columns.value(column).enter) {
    case BufferColumn::RunEllipsis:
        emit ellipsisClicked(column);
        return;
    case BufferColumn::Resum:
        emit resumRequested(column);
        break;
    case BufferColumn::NextColumn:
        break;
    case BufferColumn::NextRow:
        if (currentRow() + 1 < m_model->rowCount()) {
            setCurrentIndex(m_model->index(currentRow() + 1, 0));
            setFocus();
        }
        return;
    }
    if (column + 1 < m_model->columnCount())
        goToColumn(column + 1);
}

// Adds a context menu with add and delete actions, named N1 and N2, worded per line or per record.
// Each action's callback runs through guarded with the window. The menu belongs to the window and
// opens at the clicked point mapped from the grid's viewport to the screen.
void attachRowMenu(QWidget* window, EditBufferGrid* grid, RowMenuWording wording, std::function<void()> add,
                   std::function<void()> remove)
{
    const bool records = wording == RowMenuWording::Record;
    auto* menu = new QMenu(window);
    QAction* n1 = menu->addAction(records ? QStringLiteral("新增一条记录") : QStringLiteral("新增一行"));
    n1->setObjectName(QStringLiteral("N1"));
    // Only the record wording puts a separator between the two actions.
    if (records)
        menu->addSeparator();
    QAction* n2 = menu->addAction(records ? QStringLiteral("删除一条记录") : QStringLiteral("删除一行"));
    n2->setObjectName(QStringLiteral("N2"));
    QObject::connect(n1, &QAction::triggered, window, [window, add = std::move(add)] { guarded(window, add); });
    QObject::connect(n2, &QAction::triggered, window, [window, remove = std::move(remove)] { guarded(window, remove); });
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                     [grid, menu](const QPoint& at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
}

} // namespace plat
