/*
 * Builds the SheetImport descriptions for the goods and customer workbooks. checks name the
 * expected heading of each sheet column, columns give the batch column types, collect turns one
 * sheet row into column values, and write stores the gathered batch in one go. Both writes keep
 * only the last row per key, delete the stored rows of every key, and insert only the rows whose
 * key is filled. Goods rows go into two tables at once. Customer rows get freshly drawn numbers
 * through StoreWithNewNumbers before they are inserted, and birthdayText supplies their stored
 * birthday text.
 */
#include "profileimports.h"

#include "clock.h"
#include "dbware.h"
#include "docnumber.h"
#include "pinyin.h"

namespace md {

QString birthdayText(const plat::XlsReader::Cell& cell)
{
    // Blanks are trimmed first, so a cell holding only spaces counts as empty and stores an empty
    // birthday.
    const QString text = plat::trimBlanks(cell.text);
    if (text.isEmpty())
        return {};
    // A date cell comes as "yyyy-mm-dd" (with a time for a date-time cell); the character rule
    // would turn it into "-0-5-".
    const QString datePart = cell.kind == plat::XlsReader::CellKind::Date ? text.left(10) : text;
    if (const auto date = plat::parseDate(datePart))
        return date->toString(QStringLiteral("MM-dd"));
    // Reached when no date parses: characters at index 4-5 and 6-7 are joined by "-". A text
    // shorter than five characters gives empty parts, so "abc" stores just "-".
    return text.mid(4, 2) + QLatin1Char('-') + text.mid(6, 2);
}

SheetImport goodsImport()
{
    using plat::BatchType;
    SheetImport import;
    // No dialog edits these tables; their texts are held to what any box would hold.
    import.checks = {{0, QStringLiteral("商品编号")}, {1, QStringLiteral("商品名称")}, {2, QStringLiteral("单位")},
                     {3, QStringLiteral("进货单价"), false, true}, {4, QStringLiteral("销售单价"), false, true}};
    import.columns = {{QStringLiteral("spbh"), BatchType::Text}, {QStringLiteral("spmc"), BatchType::Text},
                      {QStringLiteral("pyzjh"), BatchType::Text}, {QStringLiteral("dw"), BatchType::Text},
                      {QStringLiteral("jhdj"), BatchType::Number}, {QStringLiteral("dj"), BatchType::Number},
                      {QStringLiteral("jf"), BatchType::Integer},  {QStringLiteral("ckmc"), BatchType::Text},
                      {QStringLiteral("kcsl"), BatchType::Number}, {QStringLiteral("kcje"), BatchType::Number}};
    import.collect = [](const SheetRow& row) {
        // The name is read once because it is stored and also turned into its pinyin initials for
        // pyzjh.
        const QString spmc = row.text(1);
        // The stock fields start at zero with no warehouse name, and jf starts at 0, whatever the
        // sheet holds.
        return plat::ColumnValues{{QStringLiteral("spbh"), row.text(0)},
                                  {QStringLiteral("spmc"), spmc},
                                  {QStringLiteral("pyzjh"), plat::PinyinInitials(spmc)},
                                  {QStringLiteral("dw"), row.text(2)},
                                  {QStringLiteral("jhdj"), plat::parseNumber(row.text(3)).value_or(0)},
                                  {QStringLiteral("dj"), plat::parseNumber(row.text(4)).value_or(0)},
                                  {QStringLiteral("jf"), 0},
                                  {QStringLiteral("ckmc"), QString()},
                                  {QStringLiteral("kcsl"), 0.0},
                                  {QStringLiteral("kcje"), 0.0}};
    };
    import.write = [](plat::BatchRows rows) {
        // Every row removes the goods and stock rows of its code and name; a row without either
        // stores nothing in their place.
        const QStringList key = {QStringLiteral("spmc"), QStringLiteral("spbh")};
        // Of several rows sharing both name and code, the later one wins; two rows for one goods
        // item keep the second row's prices.
        rows.keepLastPerKey(key);
        plat::Connection& db = dbhouse->adoacccon;
        // Both tables are cleared for every key before anything is inserted, so a re-imported item
        // ends up with exactly one goods row and one stock row.
        plat::deleteByKeys(db, QStringLiteral("jf_spmcb"), rows, key);
        plat::deleteByKeys(db, QStringLiteral("jf_kcb"), rows, key);
        // Rows missing a code or a name are dropped only here, after their keys have already been
        // used for the deletes.
        rows.removeRowsIf([&](int r) { return rows.text(r, QStringLiteral("spbh")).isEmpty() || rows.text(r, QStringLiteral("spmc")).isEmpty(); });
        // Each table gets its own column subset: pyzjh, the prices and jf go only to jf_spmcb,
        // while kcsl and kcje go only to jf_kcb.
        plat::insertRows(db, QStringLiteral("jf_spmcb"), rows,
                         {QStringLiteral("spbh"), QStringLiteral("spmc"), QStringLiteral("pyzjh"), QStringLiteral("dw"),
                          QStringLiteral("jhdj"), QStringLiteral("dj"), QStringLiteral("jf"), QStringLiteral("ckmc")});
        plat::insertRows(db, QStringLiteral("jf_kcb"), rows,
                         {QStringLiteral("spbh"), QStringLiteral("spmc"), QStringLiteral("dw"), QStringLiteral("kcsl"),
                          QStringLiteral("kcje"), QStringLiteral("ckmc")});
    };
    return import;
}

SheetImport customerImport()
{
    using plat::BatchType;
    SheetImport import;
    import.checks = {{0, QStringLiteral("客户姓名")}, {1, QStringLiteral("性别")}, {2, QStringLiteral("出生日期")},
                     {3, QStringLiteral("手机号码")}, {4, QStringLiteral("地址")}, {5, QStringLiteral("负责员工")}};
    import.columns = {{QStringLiteral("khxm"), BatchType::Text}, {QStringLiteral("pyzjh"), BatchType::Text},
                      {QStringLiteral("khxb"), BatchType::Text}, {QStringLiteral("khdh"), BatchType::Text},
                      {QStringLiteral("khsj"), BatchType::Text}, {QStringLiteral("addr"), BatchType::Text},
                      {QStringLiteral("zjfs"), BatchType::Integer}, {QStringLiteral("zxhje"), BatchType::Integer},
                      {QStringLiteral("zcbje"), BatchType::Integer}, {QStringLiteral("zylje"), BatchType::Integer},
                      {QStringLiteral("bz"), BatchType::Text}, {QStringLiteral("xhrq"), BatchType::Date},
                      {QStringLiteral("djrq"), BatchType::Date}, {QStringLiteral("khkh"), BatchType::Text},
                      {QStringLiteral("csrq"), BatchType::Text}, {QStringLiteral("djh"), BatchType::Text},
                      {QStringLiteral("ygxm"), BatchType::Text}};
    import.collect = [](const SheetRow& row) {
        const QString khxm = row.text(0);
        // Today is read once per row, so xhrq and djrq of a row always hold the same day.
        const QDate today = plat::today();
        return plat::ColumnValues{{QStringLiteral("khxm"), khxm},
                                  {QStringLiteral("pyzjh"), plat::PinyinInitials(khxm)},
                                  {QStringLiteral("khxb"), row.text(1)},
                                  {QStringLiteral("khdh"), QString()},
                                  {QStringLiteral("khsj"), row.text(3)},
                                  {QStringLiteral("addr"), row.text(4)},
                                  {QStringLiteral("zjfs"), 0},
                                  {QStringLiteral("zxhje"), 0},
                                  {QStringLiteral("zcbje"), 0},
                                  {QStringLiteral("zylje"), 0},
                                  {QStringLiteral("bz"), QString()},
                                  {QStringLiteral("xhrq"), today},
                                  {QStringLiteral("djrq"), today},
                                  {QStringLiteral("khkh"), QString()},
                                  {QStringLiteral("csrq"), birthdayText(row.cell(2))},
                                  {QStringLiteral("djh"), QString()}, // the number, drawn when the rows are stored
                                  {QStringLiteral("ygxm"), row.text(5)}};
    };
    import.write = [](plat::BatchRows rows) {
        // Every row removes the profiles of its name; a row without a name stores none. The
        // numbers are drawn while the replaced profiles still hold theirs: a replaced customer
        // gets a new number, and no number passes from one name to another.
        const QString khxm = QStringLiteral("khxm");
        // Only the last row of each name survives, so two rows for one customer insert one
        // profile.
        rows.keepLastPerKey({khxm});
        // A copy is taken: rows, still holding blank-name rows, drives the delete, while named
        // holds only the rows that are inserted and numbered.
        plat::BatchRows named = rows;
        named.removeRowsIf([&](int r) { return named.text(r, khxm).isEmpty(); });
        plat::Connection& db = dbhouse->adoacccon;
        // With no named row no numbers are drawn; the delete still runs for the keys in rows.
        if (named.isEmpty()) {
            plat::deleteByKeys(db, QStringLiteral("jf_khzlb"), rows, {khxm});
            return;
        }
        StoreWithNewNumbers(
            db, [&] { return NextCustomerNumbers(named.size()); },
            [&](const QStringList& numbers) {
                plat::deleteByKeys(db, QStringLiteral("jf_khzlb"), rows, {khxm});
                for (int r = 0; r < named.size(); ++r)
                    named.setValue(r, QStringLiteral("djh"), numbers.at(r));
                // No column list is passed here, unlike the goods inserts, so the numbered djh is
                // written along with the other import columns.
                plat::insertRows(db, QStringLiteral("jf_khzlb"), named);
            });
    };
    return import;
}

} // namespace md
