#include "sheetimport.h"

#include "connection.h"
#include "dbcause.h"
#include "dberror.h"
#include "fieldtext.h"
#include "valuecheck.h"

namespace md {

namespace {

plat::UserError rowFailure(int row, const QString& reason)
{
    // The clerk's spreadsheet numbers its rows from 1.
    return plat::UserError(QStringLiteral("第%1行数据导入失败：%2\n本次导入的数据已全部撤销，请改正后重新导入！")
                               .arg(row + 1)
                               .arg(reason));
}

// The clerk's spreadsheet names its columns A, B, …
QString columnName(int column)
{
    QString name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

} // namespace

QString SheetRow::text(int column) const
{
    const QString text = plat::trimBlanks(m_sheet.text(m_row, column));
    const QString refusal = plat::textRefusal(text);
    if (!refusal.isEmpty())
        throw plat::UserError(QStringLiteral("第%1列：%2").arg(columnName(column), refusal));
    return text;
}

double SheetRow::amount(int column) const
{
    const QString cell = text(column);
    if (const std::optional<double> value = plat::parseAmount(cell))
        return *value;
    if (!plat::parseNumber(cell))
        return 0;
    throw plat::UserError(QStringLiteral("第%1列：%2").arg(columnName(column), plat::amountRefusal(cell, QString())));
}

int SheetImport::run(const QString& path, plat::Connection& connection) const
{
    plat::XlsReader sheet;
    QString error;
    if (!sheet.open(path, &error))
        throw plat::UserError(error);
    return run(sheet, connection);
}

int SheetImport::run(const plat::XlsReader& sheet, plat::Connection& connection) const
{
    const int rows = sheet.rowCount();
    if (started)
        started(rows);
    plat::Transaction transaction(connection);
    int stored = 0;
    for (int r = firstRow; r < rows; ++r) {
        // An empty row between the clerk's rows is a gap, not the end of the data.
        if (sheet.rowIsEmpty(r))
            continue;
        const SheetRow row(sheet, r);
        if (skip && skip(row))
            continue;
        if (progress)
            progress(r);
        try {
            store(row);
        } catch (const plat::DbError& e) {
            // The cause in our words, and the database's own for support.
            throw rowFailure(r, plat::failureCause(e) + QStringLiteral("（") + e.text() + QStringLiteral("）"));
        } catch (const plat::UserError& e) {
            throw rowFailure(r, e.text());
        }
        ++stored;
    }
    transaction.commit();
    return stored;
}

} // namespace md
