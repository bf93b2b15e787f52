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
// named table columns in column order.
SheetImport textColumnsImport(const QString& table, const QStringList& names)
{
    SheetImport import;
    for (const QString& name : names)
        import.columns.append({name, plat::BatchType::Text});
    import.skip = [](const SheetRow& row) { return row.text(0).isEmpty(); };
    import.collect = [count = names.size()](const SheetRow& row) {
        QVariantList values;
        for (int c = 0; c < count; ++c)
            values.append(row.text(c));
        return values;
    };
    import.write = [=](plat::BatchRows rows) { replaceByKey(std::move(rows), table, {names.first()}); };
    return import;
}

} // namespace

SheetImport externalVehicleImport()
{
    return textColumnsImport(QStringLiteral("w_wdclxxb"), {QStringLiteral("cphm"), QStringLiteral("sscd"), QStringLiteral("bzsm")});
}

SheetImport driverImport()
{
    return textColumnsImport(QStringLiteral("w_jsyb"), {QStringLiteral("sjxm"), QStringLiteral("xb"), QStringLiteral("lxdh"),
                                                        QStringLiteral("sfzh"), QStringLiteral("jtaddr"), QStringLiteral("bzsm")});
}

SheetImport partImport()
{
    SheetImport import;
    import.columns = {{QStringLiteral("spmc"), plat::BatchType::Text},
                      {QStringLiteral("xhgg"), plat::BatchType::Text},
                      {QStringLiteral("dw"), plat::BatchType::Text},
                      {QStringLiteral("dj"), plat::BatchType::Number},
                      {QStringLiteral("jf"), plat::BatchType::Integer}};
    import.skip = [](const SheetRow& row) { return row.text(0).isEmpty(); };
    import.collect = [](const SheetRow& row) {
        // A price that is empty or no number is imported as 0.
        const double dj = plat::parseNumber(row.text(3)).value_or(0);
        return QVariantList{row.text(0), row.text(1), row.text(2), dj, 0};
    };
    import.write = [](plat::BatchRows rows) {
        replaceByKey(std::move(rows), QStringLiteral("jf_spmcbd"), {QStringLiteral("spmc"), QStringLiteral("xhgg")});
    };
    return import;
}

} // namespace md
