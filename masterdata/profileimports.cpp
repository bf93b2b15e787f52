#include "profileimports.h"

#include "clock.h"
#include "dbware.h"
#include "docnumber.h"
#include "pinyin.h"

namespace md {

QString birthdayText(const plat::XlsReader::Cell& cell)
{
    const QString text = plat::trimBlanks(cell.text);
    if (text.isEmpty())
        return {};
    // A date cell comes as "yyyy-mm-dd" (with a time for a date-time cell); the character rule
    // would turn it into "-0-5-".
    const QString datePart = cell.kind == plat::XlsReader::CellKind::Date ? text.left(10) : text;
    if (const auto date = plat::parseDate(datePart))
        return date->toString(QStringLiteral("MM-dd"));
    return text.mid(4, 2) + QLatin1Char('-') + text.mid(6, 2);
}

SheetImport goodsImport()
{
    SheetImport import;
    import.store = [](const SheetRow& row) {
        const QString spbh = row.text(0);
        const QString spmc = row.text(1);
        plat::Dataset& qdel = *dbhouse->qdel;
        for (const QString& table : {QStringLiteral("jf_spmcb"), QStringLiteral("jf_kcb")}) {
            qdel.close();
            qdel.setSql(QStringLiteral("delete from %1 where spmc= :spmc and spbh= :spbh ").arg(table));
            qdel.setText(QStringLiteral("spmc"), spmc);
            qdel.setText(QStringLiteral("spbh"), spbh);
            qdel.execSql();
        }
        if (spbh.isEmpty() || spmc.isEmpty())
            return;
        const QString dw = row.text(2);
        plat::Dataset& qins = *dbhouse->qins;
        qins.close();
        qins.setSql(QStringLiteral("insert into jf_spmcb(spbh,spmc,pyzjh,dw,jhdj,dj,jf,ckmc)")
                    + QStringLiteral(" values(:spbh,:spmc,:pyzjh,:dw,:jhdj,:dj,:jf,:ckmc)"));
        qins.setText(QStringLiteral("spbh"), spbh);
        qins.setText(QStringLiteral("spmc"), spmc);
        qins.setText(QStringLiteral("pyzjh"), plat::PinyinInitials(spmc));
        qins.setText(QStringLiteral("dw"), dw);
        qins.setNumber(QStringLiteral("jhdj"), row.amount(3));
        qins.setNumber(QStringLiteral("dj"), row.amount(4));
        qins.setInteger(QStringLiteral("jf"), 0);
        qins.setText(QStringLiteral("ckmc"), QString());
        qins.execSql();
        qins.close();
        qins.setSql(QStringLiteral("insert into jf_kcb(spbh,spmc,dw,kcsl,kcje,ckmc)")
                    + QStringLiteral(" values(:spbh,:spmc,:dw,:kcsl,:kcje,:ckmc)"));
        qins.setText(QStringLiteral("spbh"), spbh);
        qins.setText(QStringLiteral("spmc"), spmc);
        qins.setText(QStringLiteral("dw"), dw);
        qins.setNumber(QStringLiteral("kcsl"), 0);
        qins.setNumber(QStringLiteral("kcje"), 0);
        qins.setText(QStringLiteral("ckmc"), QString());
        qins.execSql();
    };
    return import;
}

SheetImport customerImport()
{
    SheetImport import;
    import.store = [](const SheetRow& row) {
        const QString khxm = row.text(0);
        plat::Dataset& qdel = *dbhouse->qdel;
        qdel.close();
        qdel.setSql(QStringLiteral("delete from jf_khzlb where khxm= :khxm  "));
        qdel.setText(QStringLiteral("khxm"), khxm);
        qdel.execSql();
        if (khxm.isEmpty())
            return;
        const QDate today = plat::today();
        const QString csrq = birthdayText(row.cell(2));
        StoreWithNewNumber(dbhouse->adoacccon, NextCustomerNumber, [&](const QString& djh) {
            plat::Dataset& qins = *dbhouse->qins;
            qins.close();
            qins.setSql(QStringLiteral("insert into jf_khzlb(khxm,pyzjh,khxb,khdh,khsj,addr,zjfs,zxhje,zcbje,zylje,bz,xhrq,djrq,khkh,csrq,djh,ygxm)")
                        + QStringLiteral(" values(:khxm,:pyzjh,:khxb,:khdh,:khsj,:addr,:zjfs,:zxhje,:zcbje,:zylje,:bz,:xhrq,:djrq,:khkh,:csrq,:djh,:ygxm)"));
            qins.setText(QStringLiteral("khxm"), khxm);
            qins.setText(QStringLiteral("pyzjh"), plat::PinyinInitials(khxm));
            qins.setText(QStringLiteral("khxb"), row.text(1));
            qins.setText(QStringLiteral("khdh"), QString());
            qins.setText(QStringLiteral("khsj"), row.text(3));
            qins.setText(QStringLiteral("addr"), row.text(4));
            for (const char* counter : {"zjfs", "zxhje", "zcbje", "zylje"})
                qins.setInteger(QString::fromLatin1(counter), 0);
            qins.setText(QStringLiteral("bz"), QString());
            qins.setDate(QStringLiteral("xhrq"), today);
            qins.setDate(QStringLiteral("djrq"), today);
            qins.setText(QStringLiteral("khkh"), QString());
            qins.setText(QStringLiteral("csrq"), csrq);
            qins.setText(QStringLiteral("djh"), djh);
            qins.setText(QStringLiteral("ygxm"), row.text(5));
            qins.execSql();
        });
    };
    return import;
}

} // namespace md
