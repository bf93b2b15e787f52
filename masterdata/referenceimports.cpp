#include "referenceimports.h"

#include "dbware.h"

#include <QStringList>

namespace md {

namespace {

// The import of a table whose key is column 0: the row's columns go, as trimmed texts, to the
// named parameters in column order.
SheetImport textColumnsImport(const QString& deleteSql, const QString& insertSql, const QStringList& params)
{
    SheetImport import;
    import.skip = [](const SheetRow& row) { return row.text(0).isEmpty(); };
    import.store = [=](const SheetRow& row) {
        plat::Dataset& qup = *dbhouse->qup;
        qup.close();
        qup.setSql(deleteSql);
        qup.setText(params.first(), row.text(0));
        qup.execSql();
        plat::Dataset& qins = *dbhouse->qins;
        qins.close();
        qins.setSql(insertSql);
        for (int c = 0; c < params.size(); ++c)
            qins.setText(params[c], row.text(c));
        qins.execSql();
    };
    return import;
}

} // namespace

SheetImport externalVehicleImport()
{
    return textColumnsImport(QStringLiteral("delete from w_wdclxxb where cphm= :cphm "),
                             QStringLiteral("insert into w_wdclxxb(cphm,sscd,bzsm)") + QStringLiteral(" values(:cphm,:sscd,:bzsm) "),
                             {QStringLiteral("cphm"), QStringLiteral("sscd"), QStringLiteral("bzsm")});
}

SheetImport driverImport()
{
    return textColumnsImport(QStringLiteral("delete from w_jsyb where sjxm= :sjxm "),
                             QStringLiteral("insert into w_jsyb(sjxm,xb,lxdh,sfzh,jtaddr,bzsm)")
                                 + QStringLiteral(" values(:sjxm,:xb,:lxdh,:sfzh,:jtaddr,:bzsm) "),
                             {QStringLiteral("sjxm"), QStringLiteral("xb"), QStringLiteral("lxdh"), QStringLiteral("sfzh"),
                              QStringLiteral("jtaddr"), QStringLiteral("bzsm")});
}

SheetImport partImport()
{
    SheetImport import;
    import.skip = [](const SheetRow& row) { return row.text(0).isEmpty(); };
    import.store = [](const SheetRow& row) {
        const QString spmc = row.text(0);
        const QString xhgg = row.text(1);
        // A price that is empty or no number is imported as 0.
        const double dj = row.amount(3);
        plat::Dataset& qup = *dbhouse->qup;
        qup.close();
        qup.setSql(QStringLiteral("delete from jf_spmcbd where spmc= :spmc and xhgg= :xhgg "));
        qup.setText(QStringLiteral("spmc"), spmc);
        qup.setText(QStringLiteral("xhgg"), xhgg);
        qup.execSql();
        plat::Dataset& qins = *dbhouse->qins;
        qins.close();
        qins.setSql(QStringLiteral("insert into jf_spmcbd(spmc,xhgg,dw,dj,jf) values(:spmc,:xhgg,:dw,:dj,:jf)"));
        qins.setText(QStringLiteral("spmc"), spmc);
        qins.setText(QStringLiteral("xhgg"), xhgg);
        qins.setText(QStringLiteral("dw"), row.text(2));
        qins.setNumber(QStringLiteral("dj"), dj);
        qins.setInteger(QStringLiteral("jf"), 0);
        qins.execSql();
    };
    return import;
}

} // namespace md
