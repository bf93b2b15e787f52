#pragma once
#include "dataset.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace plat {

// Statements that carry many rows at once, so that a save of many lines costs a few round
// trips instead of one per line. Each returns the rows it affected. A statement of many
// parameters is costly to prepare (the database matches every parameter name against the ones
// before it), so each text is kept prepared on its connection for the next save of the same
// size, with the datasets' binding rules.

// ":p0,:p1,..." for an "in (...)" list of count values, and their binding once the dataset
// holds the statement.
QString listMarks(const QString& prefix, int count);
void bindList(Dataset& dataset, const QString& prefix, const QStringList& values);

// "insert into table(columns) values (...), (...)": every row holds one value per column.
int insertRows(Connection& connection, const QString& table, const QStringList& columns,
               const QVector<QVector<QVariant>>& rows);

// Sets columns of the rows whose key matches, one value row per key: each row holds the key
// followed by one value per set column. types gives the SQL type of each set column
// ("double precision", "text"): values arrive untyped otherwise. extraCondition, when given, is
// added with "and", with its own parameters.
int updateRows(Connection& connection, const QString& table, const QString& keyColumn, const QStringList& setColumns,
               const QStringList& types, const QVector<QVector<QVariant>>& rows, const QString& extraCondition = {},
               const QList<QPair<QString, QVariant>>& extraParams = {});

} // namespace plat
