#pragma once
#include "connection.h"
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
    int width = 100;
    Editor editor = Plain;
    QStringList items;                // pick list items; free text is allowed too
    EnterAction enter = NextColumn;   // what Enter does in this column (NextRow: the first column of the next row)
};

// A buffer row as the post hooks see it: values by field name. A field the row lacks reads as
// NULL and ignores writes.
class BufferRecord {
public:
    BufferRecord(QVector<QVariant>* values, const QHash<QString, int>* index) : m_values(values), m_index(index) {}
    QVariant value(const QString& field) const;
    bool isNull(const QString& field) const { return value(field).isNull(); }
    double number(const QString& field) const; // NULL reads as 0
    QString text(const QString& field) const;  // NULL reads as ""
    void setValue(const QString& field, const QVariant& value);
    void setNull(const QString& field) { setValue(field, QVariant()); }

private:
    QVector<QVariant>* m_values;
    const QHash<QString, int>* m_index;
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
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Values of any field of a row (shown or not).
    QVariant value(int row, const QString& field) const;
    QString text(int row, const QString& field) const;
    // Writes a value into a row, which enters the edit state (a lookup's pick).
    void setValue(int row, const QString& field, const QVariant& value);

    bool isEditing(int row) const;
    bool isModified(int row) const;
    // Writes the row: the before-post hook, then its table row, then the after-post hook. Runs
    // also for a row nothing changed in. Database errors are thrown (DbError).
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
    QString insertSql() const;
    Dataset& dataset();

    Connection& m_local;
    BufferConfig m_config;
    Dataset* m_dataset = nullptr;
    QStringList m_fields;            // the table's columns in order, iid first
    QVector<FieldKind> m_kinds;
    QHash<QString, int> m_index;
    QVector<int> m_columnField;      // shown column -> field index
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
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void onFocusChanged(QWidget* old, QWidget* now);
    void enterPressed();

    EditBufferModel* m_model;
    bool m_posting = false;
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

} // namespace plat
