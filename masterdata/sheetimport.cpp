#include "sheetimport.h"

#include "connection.h"
#include "dberror.h"

namespace md {

namespace {

plat::UserError rowFailure(int row, const QString& reason)
{
    // The clerk's spreadsheet numbers its rows from 1.
    return plat::UserError(QStringLiteral("第%1行数据导入失败：%2\n本次导入的数据已全部撤销，请改正后重新导入！")
                               .arg(row + 1)
                               .arg(reason));
}

} // namespace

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
            throw rowFailure(r, e.text());
        } catch (const plat::UserError& e) {
            throw rowFailure(r, e.text());
        }
        ++stored;
    }
    transaction.commit();
    return stored;
}

} // namespace md
