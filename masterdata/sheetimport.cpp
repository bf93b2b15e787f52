#include "sheetimport.h"

#include "connection.h"
#include "dberror.h"
#include "dbcause.h"
#include "entrydialog.h"
#include "fieldtext.h"
#include "valuecheck.h"

#include <algorithm>

namespace md {

namespace {

// The cause in our words, and the database's own for support.
QString causeOf(const plat::DbError& e)
{
    return plat::failureCause(e) + QStringLiteral("（") + e.text() + QStringLiteral("）");
}

// A failure that no row is to blame for: the transaction could not be begun or committed, or
// the database ended it by itself (a full disk): it took back everything the import wrote.
plat::UserError importFailure(const plat::DbError& e)
{
    return plat::UserError(QStringLiteral("数据导入失败：%1\n本次导入的数据已全部撤销，没有导入任何数据！").arg(causeOf(e)));
}

plat::UserError rowFailure(int row, const QString& reason)
{
    // The clerk's spreadsheet numbers its rows from 1.
    return plat::UserError(QStringLiteral("第%1行数据导入失败：%2\n本次导入的数据已全部撤销，请改正后重新导入！")
                               .arg(row + 1)
                               .arg(reason));
}

// A value that no entry dialog's box would hold. A tab is held as typed, as the boxes hold it.
bool hasControlCharacter(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.category() == QChar::Other_Control && c != QLatin1Char('\t'); });
}

plat::UserError valueFailure(int row, const ColumnCheck& check, const QString& reason)
{
    // The clerk's spreadsheet numbers its rows and columns from 1.
    return plat::UserError(QStringLiteral("第%1行第%2列“%3”%4\n没有导入任何数据，请改正后重新导入！")
                               .arg(row + 1)
                               .arg(check.column + 1)
                               .arg(check.label, reason));
}

} // namespace

void SheetImport::checkValues(const plat::XlsReader& sheet) const
{
    if (checks.empty())
        return;
    // The rows that run stores.
    for (int r = firstRow; r < sheet.rowCount(); ++r) {
        if (sheet.rowIsEmpty(r))
            continue;
        const SheetRow row(sheet, r);
        if (skip && skip(row))
            continue;
        for (const ColumnCheck& check : checks) {
            const QString text = row.text(check.column);
            if (hasControlCharacter(text))
                throw valueFailure(r, check, QStringLiteral("含有换行等控制字符！"));
            const QString refusal = plat::textRefusal(text);
            if (!refusal.isEmpty())
                throw valueFailure(r, check, QStringLiteral("：") + refusal);
            if (check.isAmount && plat::parseNumber(text) && !plat::parseAmount(text))
                throw valueFailure(r, check, QStringLiteral("：") + plat::amountRefusal(text, QString()));
            if (check.isName && text.toUcs4().size() > forms::MaxNameLength)
                throw valueFailure(r, check, QStringLiteral("不能超过%1个字！").arg(forms::MaxNameLength));
        }
    }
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
    checkValues(sheet);
    const int rows = sheet.rowCount();
    if (started)
        started(rows);
    plat::BatchRows batch(columns);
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
            batch.appendByName(collect(row), r);
        } catch (const plat::UserError& e) {
            throw rowFailure(r, e.text());
        }
    }

    try {
        plat::Transaction transaction(connection);
        try {
            plat::Transaction attempt(connection);
            write(batch);
            attempt.commit();
        } catch (const plat::DbError& e) {
            // Going on row by row is only for a transaction that still stands.
            if (e.transactionLost())
                throw;
            rerunRowByRow(batch);
        } catch (const plat::UserError&) {
            rerunRowByRow(batch);
        }
        transaction.commit();
    } catch (const plat::DbError& e) {
        throw importFailure(e);
    }
    return batch.size();
}

void SheetImport::rerunRowByRow(const plat::BatchRows& batch) const
{
    // The rows as if each were imported alone, in order; the first that fails is named. When
    // none fails the rows are stored all the same, as the batch would have stored them.
    for (int i = 0; i < batch.size(); ++i) {
        try {
            write(batch.row(i));
        } catch (const plat::DbError& e) {
            // Whether or not the failure ended the transaction, nothing of the import stays. A
            // row is blamed only for what its values caused, never for a full disk.
            if (!plat::refusedTheValues(e))
                throw importFailure(e);
            throw rowFailure(batch.sourceRow(i), causeOf(e));
        } catch (const plat::UserError& e) {
            throw rowFailure(batch.sourceRow(i), e.text());
        }
    }
}

} // namespace md
