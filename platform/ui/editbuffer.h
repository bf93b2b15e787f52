#pragma once
#include "connection.h"
#include "contentkind.h"
#include "dberror.h"
#include "fieldtext.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVariant>
#include <QVector>

#include <functional>

namespace plat {

class Dataset;

// One shown column of an edit buffer.
struct BufferColumn {
    enum Editor { Plain, Number, PickList, Ellipsis };
    enum EnterAction { NextColumn, RunEllipsis, Resum, NextRow };
    QString field;
    QString caption;
    int width = 0;                    // at least this wide; wider where its content or title needs it
    ContentKind content = ContentKind::Text; // its room, and the decimals a number shows with
    Editor editor = Plain;
    QStringList items;                // pick list items; free text is allowed too
    EnterAction enter = NextColumn;   // what Enter does in this column (NextRow: the first column of the next row)
};

// A buffer row as the post hooks see it: values by field name. A field the row lacks reads as
// NULL and ignores writes.
class BufferRecord {
public:
    // written, when given, collects the fields set through this record.
    BufferRecord(QVector<QVariant>* values, const QHash<QString, int>* index, QList<int>* written = nullptr)
        : m_values(values), m_index(index), m_written(written)
    {
    }
    QVariant value(const QString& field) const;
    bool isNull(const QString& field) const { return value(field).isNull(); }
    // NULL reads as 0. A value that is no amount (typed text the cell refused, a number beyond
    // MaxAmount) throws UserError: the hook stops there, and nothing is derived from it.
    double number(const QString& field) const;
    QString text(const QString& field) const;  // NULL reads as ""
    void setValue(const QString& field, const QVariant& value);
    void setNull(const QString& field) { setValue(field, QVariant()); }

private:
    QVector<QVariant>* m_values;
    const QHash<QString, int>* m_index;
    QList<int>* m_written;
};

// A buffer row that cannot be posted as it stands: it keeps what was typed. Its text names the
// row and the column.
class RowRefused : public UserError {
public:
    RowRefused(int row, int column, const QString& text) : UserError(text), row(row), column(column) {}
    int row;
    int column;
};

// Everything that tells one multi-line document's buffer from another's.
struct BufferConfig {
    QString table;              // the local table
    int blankRows = 0;          // rows a reset offers
    QString numberField;        // carries the document number in the blank rows (empty: none)
    QList<BufferColumn> columns;
    bool addOnEmpty = true;     // "新增一行" works on an empty buffer
    std::function<void(BufferRecord&)> beforePost; // may change the row; errors never stop a post
    std::function<void()> afterPost;

    // The shown column of the field, or -1.
    int columnOf(const QString& field) const;
};

// The lines of a multi-line document, kept in a table of the local database and edited in
// place: a row being edited is held here until it is posted (written to its table row, after
// the before-post hook ran on it) or cancelled.
class EditBufferModel : public QAbstractTableModel {
    Q_OBJECT
public:
    EditBufferModel(Connection& local, BufferConfig config, QObject* parent = nullptr);
    ~EditBufferModel() override;

    const BufferConfig& config() const { return m_config; }

    // Empties the table and offers the configured blank rows carrying the number, in one local
    // transaction; blankRows = false leaves it empty.
    void reset(const QString& number, bool blankRows = true);
    // Reads the table again ("order by iid"); rows being edited are dropped.
    void reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // The title a grid shows over a column (a long caption on two lines); the caption when unset.
    void setShownTitle(int column, const QString& title);
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Values of any field of a row (shown or not).
    QVariant value(int row, const QString& field) const;
    QString text(int row, const QString& field) const;
    // Writes a value into a row, which enters the edit state (a lookup's pick).
    void setValue(int row, const QString& field, const QVariant& value);

    // Why a cell's value cannot be stored, for the clerk; empty when it can. A number cell that
    // holds text keeps what was typed until it is mended.
    QString cellRefusal(int row, int column) const;
    // The first refused value of a row: its shown column (-1 when the refused field is not
    // shown) and why; the message is empty when the row can be stored.
    struct Refusal {
        int column = -1;
        QString message;
    };
    Refusal rowRefusal(int row) const;
    // A row whose edits are not stored: its post was refused or failed.
    bool isUnposted(int row) const { return isEditing(row) && isModified(row); }
    // "第3行“货物名称”：…": where and why, as the clerk is told.
    QString refusalText(int row, const Refusal& refusal) const;

    // The table holds exactly the stored rows shown, no other: false when something else (a
    // program of an earlier release on the same folder, a hand edit) emptied or refilled it.
    bool tableHoldsShownRows();
    // What the clerk is told then.
    static QString foreignChangeText();

    bool isEditing(int row) const;
    bool isModified(int row) const;
    // Writes the row: the before-post hook, then its table row, then the after-post hook. Runs
    // also for a row nothing changed in. Database errors are thrown (DbError); a row holding a
    // value that cannot be stored (rowRefusal) is not written and throws RowRefused.
    void post(int row);
    // Leaves the edit state: posts a modified row, drops an untouched new row.
    void finishEdit(int row);
    // Undoes the edits of a row; a new row disappears.
    void cancel(int row);
    // A new row in edit state at the position, not stored until it is posted.
    int insertBlankRow(int position);
    // Removes the row from the table.
    void deleteRow(int row);

signals:
    void afterPost(int row);

private:
    struct Row {
        qint64 iid = 0; // 0: not stored yet
        QVector<QVariant> values;
        QVector<QVariant> saved; // the stored values while editing
        bool editing = false;
        bool modified = false;
    };
    void beginEdit(Row& row);
    // The fields the before-post hook sets (derives from the others).
    QList<int> derivedFields() const;
    QString insertSql() const;
    Dataset& dataset();

    Connection& m_local;
    BufferConfig m_config;
    Dataset* m_dataset = nullptr;
    QStringList m_fields;            // the table's columns in order, iid first
    QVector<FieldKind> m_kinds;
    QHash<QString, int> m_index;
    QVector<int> m_columnField;      // shown column -> field index
    QStringList m_titles;            // shown titles by column
    QVector<Row> m_rows;
};

// The grid over an edit buffer: posts the row being left, the clicked row, and the current row
// when the focus leaves the grid; commits an open cell editor before each of these.
class EditBufferGrid : public QTableView {
    Q_OBJECT
public:
    EditBufferGrid(EditBufferModel* model, QWidget* parent = nullptr);

    EditBufferModel* buffer() const { return m_model; }
    int currentRow() const { return currentIndex().row(); }
    int currentColumn() const { return currentIndex().column(); }
    // Commits the open cell editor's text into the row (the row stays in edit state).
    void commitEditor();
    // Commits the editor and posts the current row; errors are swallowed (the row keeps what was
    // typed). False when there was no row to post.
    bool postCurrent();
    // Before a save: posts every row whose edits are not stored yet. When a
    // row cannot be stored, tells the clerk which row and column and why, puts the cursor there
    // and gives false: the save then stores nothing. So it does when the table no longer holds
    // the rows shown.
    bool postForSave();
    // The cursor on the first column of the first row, the grid scrolled to its left edge.
    void goHome();
    // The width a column takes: its content kind's widest text, its title's widest line, and the
    // room of its editor's button, at the grid's font.
    int naturalWidth(int column) const;
    // The room of the column's content alone, and of its title as shown.
    int contentWidth(int column) const;
    int titleWidth(int column) const;
    // Selects a column of the current row and gives the grid the focus.
    void goToColumn(int column);
    // New row: appended, or inserted before the current one.
    void appendRow();
    void insertRowBeforeCurrent();

signals:
    // The ellipsis button of a cell, after the typed text was committed into the row.
    void ellipsisClicked(int column);
    // Enter in a column whose action is Resum.
    void resumRequested(int column);
    // After the posts of a cell click and of leaving the grid.
    void posted();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void onFocusChanged(QWidget* old, QWidget* now);
    void enterPressed();
    void fitColumns();
    // Posts a row; on failure the row keeps what was typed and the text says where and why.
    QString tryPost(int row);
    void tell(const QString& text);

    EditBufferModel* m_model;
    bool m_posting = false;
    QString m_postFailure; // why the last postCurrent stored nothing
};

// The cell editors of a buffer grid: numbers, pick lists with free text, ellipsis buttons.
class BufferDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    BufferDelegate(EditBufferGrid* grid);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    EditBufferGrid* m_grid;
};

// The grid's right-click menu that adds and deletes a line (actions N1 and N2, in one of the two
// wordings the editors use), each action run inside the handler guard of the window.
enum class RowMenuWording {
    Record, // 新增一条记录 / 删除一条记录, apart
    Line,   // 新增一行 / 删除一行
};
void attachRowMenu(QWidget* window, EditBufferGrid* grid, RowMenuWording wording, std::function<void()> add,
                   std::function<void()> remove);

} // namespace plat
