#include "multirow.h"

namespace plat {
namespace {

// Rows per statement: well below the parameter limits of both databases.
constexpr int maxParamsPerStatement = 30000;

int rowsPerStatement(int width)
{
    return qMax(1, maxParamsPerStatement / qMax(1, width));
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

int insertRows(Dataset& dataset, const QString& table, const QStringList& columns,
               const QVector<QVector<QVariant>>& rows)
{
    const int chunk = rowsPerStatement(columns.size());
    int affected = 0;
    for (int start = 0; start < rows.size(); start += chunk) {
        const int end = qMin<int>(rows.size(), start + chunk);
        QString sql = QStringLiteral("insert into %1(%2) values ").arg(table, columns.join(QLatin1Char(',')));
        QVector<std::pair<QString, QVariant>> params;
        params.reserve((end - start) * columns.size());
        for (int r = start; r < end; ++r) {
            sql += r == start ? QStringLiteral("(") : QStringLiteral(",(");
            for (int c = 0; c < columns.size(); ++c) {
                const QString name = QStringLiteral("r%1c%2").arg(r - start).arg(c);
                sql += (c ? QStringLiteral(",:") : QStringLiteral(":")) + name;
                params.append({name, rows.at(r).value(c)});
            }
            sql += QLatin1Char(')');
        }
        dataset.close();
        dataset.setSql(sql);
        for (const auto& [name, value] : params)
            dataset.setParam(name, value);
        affected += dataset.execSql();
    }
    return affected;
}

int updateRows(Dataset& dataset, const QString& table, const QString& keyColumn, const QStringList& setColumns,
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
                const QString name = QStringLiteral("r%1c%2").arg(r - start).arg(c);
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
        dataset.close();
        dataset.setSql(sql);
        for (const auto& [name, value] : params)
            dataset.setParam(name, value);
        for (const auto& [name, value] : extraParams)
            dataset.setParam(name, value);
        affected += dataset.execSql();
    }
    return affected;
}

} // namespace plat
