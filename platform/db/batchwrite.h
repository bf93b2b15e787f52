#pragma once
#include "connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

namespace plat {

// Many rows of one table written in a few statements instead of one round trip per row:
// imports, the lines of a multi-line document, runs that store many results.
//
//     plat::BatchRows rows({{"sjxm", plat::BatchType::Text},
//                           {"lxdh", plat::BatchType::Text},
//                           {"dj", plat::BatchType::Number},
//                           {"djrq", plat::BatchType::Date}});
//     for (const Line& line : lines)
//         rows.append({line.name, line.phone, line.price, line.date}, line.sheetRow);
//
//     plat::Transaction transaction(connection);
//     plat::deleteByKeys(connection, "w_jsyb", rows, {"sjxm"});   // replace by key:
//     plat::insertRows(connection, "w_jsyb", rows);               //   delete, then insert
//     plat::updateByKeys(connection, "w_yshzb", sums, {"djh"});   // or update by key
//     transaction.commit();
//
// Values bind by the column's type with the dataset's rules: an empty or null text binds as ''
// (never NULL), dates and date-times in the one canonical form, a null number as NULL; a value
// no statement may bind (plat::valueRefusal) refuses the call before anything is written, as a
// plat::UserError. A call
// outside any transaction is atomic (a transaction of its own); inside the caller's
// transaction it adds no savepoint of its own, and a failed call may have written some rows:
// the caller rolls back its transaction, or the savepoint (plat::Transaction, plat::Savepoint)
// it opened around the call when it wants to carry on, for instance to find the offending row
// by writing the rows one at a time (row()). Errors are thrown as DbError with the database's
// text.
//
// SQLite gets multi-row VALUES statements, prepared once per size; PostgreSQL gets one
// statement per call with each column passed as one array (unnest), one round trip.
// Table and column names are the program's own, never outside input.
enum class BatchType { Text, Number, Integer, Date, DateTime };

struct BatchColumn {
    QString name;
    BatchType type = BatchType::Text;
};

// The rows of one batch, kept by column. Each row may carry the place it came from (a sheet
// row, a line of the editor) so that a refusal can name it.
class BatchRows {
public:
    explicit BatchRows(QList<BatchColumn> columns);

    const QList<BatchColumn>& columns() const { return m_columns; }
    int columnIndex(const QString& name) const; // -1 if absent
    int size() const { return int(m_source.size()); }
    bool isEmpty() const { return m_source.isEmpty(); }

    // One value per column, in column order.
    void append(const QVariantList& values, int sourceRow = -1);
    QVariant value(int row, const QString& column) const;
    QString text(int row, const QString& column) const { return value(row, column).toString(); }
    void setValue(int row, const QString& column, const QVariant& value);
    int sourceRow(int row) const { return m_source.at(row); }
    // The column's values, one per row.
    const QVariantList& columnValues(int column) const { return m_values.at(column); }

    // Of rows with equal key values keeps the last one, where it stands: what writing the rows
    // one after another, each replacing its key, would leave.
    void keepLastPerKey(const QStringList& keyColumns);
    void removeRowsIf(const std::function<bool(int row)>& drop);
    // A batch of the one row.
    BatchRows row(int row) const;

private:
    void keepRows(const QVector<bool>& keep);

    QList<BatchColumn> m_columns;
    QVector<QVariantList> m_values; // by column
    QVector<int> m_source;
};

// Inserts every row; only the named columns when columns is not empty. Returns rows inserted.
int insertRows(Connection& connection, const QString& table, const BatchRows& rows,
               const QStringList& columns = {});
// Deletes every stored row whose key columns equal those of one of the rows. Returns rows deleted.
int deleteByKeys(Connection& connection, const QString& table, const BatchRows& rows, const QStringList& keyColumns);
// Sets, in every stored row whose key columns equal those of one of the rows, the rows' other
// columns (only the named ones when setColumns is not empty). Returns rows updated.
int updateByKeys(Connection& connection, const QString& table, const BatchRows& rows, const QStringList& keyColumns,
                 const QStringList& setColumns = {});

} // namespace plat
