#include "referenceimports.h"

#include "dbware.h"

#include <QStringList>

namespace md {

namespace {

// Rows written as each row alone would be: its key's stored records deleted, then the row
// inserted; of several rows with one key the last one stays.
void replaceByKey(plat::BatchRows rows, const QString& table, const QStringList& keys)
{
    rows.keepLastPerKey(keys);
    plat::deleteByKeys(dbhouse->adoacccon, table, rows, keys);
    plat::insertRows(dbhouse->adoacccon, table, rows);
}

// The import of a table whose key is column 0: the row's columns go, as trimmed texts, to the
// named table columns in column order. The key is a name, as the table's edit dialog limits it;
// the headings name the columns in a refusal.
SheetImport textColumnsImport(const QString& table, const QStringList& names, const QStringList& headings)
{
    SheetImport import;
    for (const QString& name : names)
        import.columns.append({name, plat::BatchType::Text});
    for (int c = 0; c < headings.size(); ++c)
        import.checks.push_back({c, headings[c], c == 0});
    import.skip = [](const SheetRow& row) { return row.text(0).isEmpty(); };
    import.collect = [names](const SheetRow& row) {
        plat::ColumnValues values;
        for (int c = 0; c < names.size(); ++c)
            values.append({names.at(c), row.text(c)});
        return values;
    };
    import.write = [=](plat::BatchRows rows) { replaceByKey(std::move(rows), table, {names.first()}); };
    return import;
}

} // namespace

SheetImport externalVehicleImport()
{
    return textColumnsImport(QStringLiteral("w_wdclxxb"), {QStringLiteral("cphm"), QStringLiteral("sscd"), QStringLiteral("bzsm")},
                             {QStringLiteral("车牌号"), QStringLiteral("所属车队"), QStringLiteral("备注说明")});
}

SheetImport driverImport()
{
    return textColumnsImport(QStringLiteral("w_jsyb"),
                             {QStringLiteral("sjxm"), QStringLiteral("xb"), QStringLiteral("lxdh"), QStringLiteral("sfzh"),
                              QStringLiteral("jtaddr"), QStringLiteral("bzsm")},
                             {QStringLiteral("司机姓名"), QStringLiteral("性别"), QStringLiteral("联系电话"),
                              QStringLiteral("身份证号"), QStringLiteral("家庭住址"), QStringLiteral("备注说明")});
}

SheetImport partImport()
{
    SheetImport import;
    // Name and model as the parts dialog limits them; the price is no text (see below).
    import.checks = {{0, QStringLiteral("配件名称"), true}, {1, QStringLiteral("型号规格"), true}, {2, QStringLiteral("单位")},
                     {3, QStringLiteral("单价"), false, true}};
    import.columns = {{QStringLiteral("spmc"), plat::BatchType::Text},
                      {QStringLiteral("xhgg"), plat::BatchType::Text},
                      {QStringLiteral("dw"), plat::BatchType::Text},
                      {QStringLiteral("dj"), plat::BatchType::Number},
                      {QStringLiteral("jf"), plat::BatchType::Integer}};
    import.skip = [](const SheetRow& row) { return row.text(0).isEmpty(); };
    import.collect = [](const SheetRow& row) {
        // A price that is empty or no number is imported as 0.
        const double dj = plat::parseNumber(row.text(3)).value_or(0);
        return plat::ColumnValues{{QStringLiteral("spmc"), row.text(0)},
                                  {QStringLiteral("xhgg"), row.text(1)},
                                  {QStringLiteral("dw"), row.text(2)},
                                  {QStringLiteral("dj"), dj},
                                  {QStringLiteral("jf"), 0}};
    };
    import.write = [](plat::BatchRows rows) {
        replaceByKey(std::move(rows), QStringLiteral("jf_spmcbd"), {QStringLiteral("spmc"), QStringLiteral("xhgg")});
    };
    return import;
}

} // namespace md
