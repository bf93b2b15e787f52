/*
 * Builds and runs multi-row insert and update statements, splitting the rows into chunks so no
 * statement exceeds a fixed parameter count. Insert texts and parameter names are built once and
 * cached in function-local statics. statementFor keeps a bounded set of prepared datasets as
 * children of the connection's events object: it reuses one whose text matches and evicts the
 * least recently used. For each chunk the dataset is closed, every parameter is bound in the order
 * the text numbers them, and it is executed; affected counts are summed.
 */
#include "multirow.h"

#include <QHash>

namespace plat {
namespace {

// Rows per statement: well below the parameter limits of both databases.
constexpr int maxParamsPerStatement = 30000;

int rowsPerStatement(int width)
{
    // Both the width and the result are held at least 1: width 7 gives 30000/7 = 4285 rows, and
    // width 0 is treated as 1.
    return qMax(1, maxParamsPerStatement / qMax(1, width));
}

// Statements kept prepared per connection: the most recent few texts.
constexpr int keptStatements = 24;

Dataset& statementFor(Connection& connection, const QString& sql)
{
    QObject* owner = connection.events();
    // Reparenting below keeps the children in order of use, so the first is the least recently
    // used.
    const QList<Dataset*> kept = owner->findChildren<Dataset*>(QString(), Qt::FindDirectChildrenOnly);
    for (Dataset* d : kept) {
        if (d->sql() == sql) {
            // Most recently used last.
            d->setParent(nullptr);
            d->setParent(owner);
            return *d;
        }
    }
    // At the limit the least recently used dataset is deleted before the new one is added.
    if (kept.size() >= keptStatements)
        delete kept.first();
    auto* d = new Dataset(QStringLiteral("multirow"), &connection, owner);
    d->setSql(sql);
    return *d;
}

} // namespace

QString listMarks(const QString& prefix, int count)
{
    QStringList marks;
    marks.reserve(count);
    for (int i = 0; i < count; ++i)
        marks << QLatin1Char(':') + prefix + QString::number(i);
    return marks.join(QLatin1Char(','));
}

void bindList(Dataset& dataset, const QString& prefix, const QStringList& values)
{
    for (int i = 0; i < values.size(); ++i)
        dataset.setText(prefix + QString::number(i), values.at(i));
}

// Parameter names p0, p1, ... made once.
const QString& paramName(int index)
{
    static QVector<QString> names;
    while (names.size() <= index)
        names.append(QStringLiteral("p%1").arg(names.size()));
    return names.at(index);
}

// The text of a multi-row insert, made once per table, columns and number of rows.
const QString& insertText(const QString& table, const QStringList& columns, int count)
{
    static QHash<QString, QString> texts;
    // For table t, columns a and b and 2 rows the key is "t(a,b)2" and the text "insert into
    // t(a,b) values (:p0,:p1),(:p2,:p3)".
    const QString key = table + QLatin1Char('(') + columns.join(QLatin1Char(',')) + QLatin1Char(')') + QString::number(count);
    auto it = texts.constFind(key);
    if (it != texts.constEnd())
        return *it;
    QString sql = QStringLiteral("insert into %1(%2) values ").arg(table, columns.join(QLatin1Char(',')));
    int p = 0;
    for (int r = 0; r < count; ++r) {
        sql += r ? QStringLiteral(",(") : QStringLiteral("(");
        for (int c = 0; c < columns.size(); ++c)
            sql += (c ? QStringLiteral(",:") : QStringLiteral(":")) + paramName(p++);
        sql += QLatin1Char(')');
    }
    return *texts.insert(key, sql);
}

int insertRows(Connection& connection, const QString& table, const QStringList& columns,
               const QVector<QVector<QVariant>>& rows)
{
    const int width = int(columns.size());
    const int chunk = rowsPerStatement(width);
    int affected = 0;
    for (int start = 0; start < rows.size(); start += chunk) {
        const int end = qMin<int>(rows.size(), start + chunk);
        // A shorter last chunk gets its own text and its own kept statement.
        Dataset& dataset = statementFor(connection, insertText(table, columns, end - start));
        dataset.close();
        int p = 0;
        for (int r = start; r < end; ++r)
            for (int c = 0; c < width; ++c)
                dataset.setParam(paramName(p++), rows.at(r).value(c));
        affected += dataset.execSql();
    }
    return affected;
}

int updateRows(Connection& connection, const QString& table, const QString& keyColumn, const QStringList& setColumns,
               const QStringList& types, const QVector<QVector<QVariant>>& rows, const QString& extraCondition,
               const QList<QPair<QString, QVariant>>& extraParams)
{
    const int width = setColumns.size() + 1;
    const int chunk = rowsPerStatement(width);
    int affected = 0;
    // The same text on both databases: a named list of values joined to the table.
    QStringList names{QStringLiteral("k")};
    QStringList assignments;
    for (int c = 0; c < setColumns.size(); ++c) {
        names << QStringLiteral("v%1").arg(c);
        assignments << QStringLiteral("%1=v.v%2").arg(setColumns.at(c)).arg(c);
    }
    for (int start = 0; start < rows.size(); start += chunk) {
        const int end = qMin<int>(rows.size(), start + chunk);
        QString sql = QStringLiteral("with v(%1) as (values ").arg(names.join(QLatin1Char(',')));
        QVector<std::pair<QString, QVariant>> params;
        for (int r = start; r < end; ++r) {
            sql += r == start ? QStringLiteral("(") : QStringLiteral(",(");
            for (int c = 0; c < width; ++c) {
                // Names restart at r0c0 in each chunk, so chunks of equal size produce equal text.
                const QString name = QStringLiteral("r%1c%2").arg(r - start).arg(c);
                // The key is always cast as text; a set column without an entry in types falls
                // back to text.
                const QString type = c == 0 ? QStringLiteral("text") : types.value(c - 1, QStringLiteral("text"));
                sql += QStringLiteral("%1cast(:%2 as %3)").arg(c ? QStringLiteral(",") : QString(), name, type);
                params.append({name, rows.at(r).value(c)});
            }
            sql += QLatin1Char(')');
        }
        sql += QStringLiteral(") update %1 set %2 from v where %1.%3=v.k")
                   .arg(table, assignments.join(QLatin1Char(',')), keyColumn);
        if (!extraCondition.isEmpty())
            sql += QStringLiteral(" and ") + extraCondition;
        // The text carries extraCondition and the chunk's row count, so each combination is kept
        // prepared separately.
        Dataset& dataset = statementFor(connection, sql);
        dataset.close();
        for (const auto& [name, value] : params)
            dataset.setParam(name, value);
        for (const auto& [name, value] : extraParams)
            dataset.setParam(name, value);
        affected += dataset.execSql();
    }
    return affected;
}

} // namespace plat
