/*
 * Fills the local print tables that the statement template reads, then opens the template's
 * preview or designer. Each public writer builds a Print: a dataset of lines, optional overrides
 * for key and customer, and a PrintHead. It hands the Print to writePrintTables, which empties
 * tb_khb and tb_mxb and then writes the lines and one head row per group key, all in one local
 * transaction. A group key is a plate followed by "_1". PrintShown chains a writer with ShowPrint,
 * so a database error stops the preview.
 */
#include "statementprint.h"

#include "apppaths.h"
#include "batchwrite.h"
#include "clock.h"
#include "dataset.h"
#include "dbcause.h"
#include "dberror.h"
#include "dbware.h"
#include "fieldtext.h"
#include "global.h"
#include "messages.h"
#include "querysupport.h"
#include "reconcile.h"
#include "report.h"

#include <QDir>

#include <optional>

namespace statementprint {
namespace {

// What the head row of a printed statement says besides the fixed values.
struct PrintHead {
    // Written to tb_khb.ddbh; every writer fills it with the first line's djh, even when that
    // plate is empty.
    QString ddbh;
    QString khbh;
    QString khmc;
    QString lxr;
    QString lxdh;
    QString period; // "账期：" + start + " 到 " + end
    // Only WriteCustomerPrint turns this off, through the last value of its PrintHead initializer.
    bool loadColumns = true; // zzl, zfs, yfdrq, yddrq, wlf, zxs written (0 / '') or left unset
};

// Each optional that is set replaces the matching column of every line. WriteSavedPrint sets all
// three; the other writers set none, so their lines keep their own key and customer.
struct Print {
    const plat::Dataset* lines = nullptr;       // printed in their order, every row
    std::optional<QString> key;                 // every line's key; else each line's own zdjh
    std::optional<QString> customerKey;         // khbh and khmc of every line; else each line's
    std::optional<QString> customerName;
    QStringList headKeys;                       // one head row per key
    PrintHead head;
};

QString periodText(const QString& start, const QString& end)
{
    return QStringLiteral("账期：") + start + QStringLiteral(" 到 ") + end;
}

// Reads ksrq and jsrq from the dataset's current row, so the head must be positioned on the
// statement to print.
QString periodOf(const plat::Dataset& head)
{
    return periodText(plat::dateText(head.asDate(QStringLiteral("ksrq"))), plat::dateText(head.asDate(QStringLiteral("jsrq"))));
}

// Takes row 0's djh even when it is empty, unlike KeyOfRows, which skips empty plates; with no
// rows the result is an empty text.
QString firstPlate(const plat::Dataset& lines)
{
    return lines.isEmpty() ? QString() : lines.textAt(0, lines.fieldIndex(QStringLiteral("djh")));
}

// Contact and phone of the customer's first saved statement head (server).
std::pair<QString, QString> contactsOf(const QString& customer)
{
    // After open, the current row is the head with the lowest iid.
    plat::Dataset& heads = *dbhouse->qcx;
    heads.close();
    heads.setSql(QStringLiteral("select * from x_cwhzb  where khmc= :khmc order  by iid "));
    heads.setText(QStringLiteral("khmc"), customer);
    heads.open();
    std::pair<QString, QString> out{heads.text(QStringLiteral("lxr")), heads.text(QStringLiteral("lxdh"))};
    heads.close();
    return out;
}

// The khbh parameter is bound only when a customer is given, so sql must carry :khbh exactly in
// that case.
QStringList distinctKeys(const QString& sql, const QString* customer)
{
    plat::Dataset& keys = *dbhouse->qzbd;
    keys.close();
    keys.setSql(sql);
    if (customer)
        keys.setText(QStringLiteral("khbh"), *customer);
    keys.open();
    QStringList out;
    for (keys.first(); !keys.eof(); keys.next())
        out << keys.text(QStringLiteral("zdjh"));
    keys.close();
    return out;
}

// A value that numberAt does not report as a number becomes a null QVariant.
QVariant numberOrNull(const plat::Dataset& lines, int row, int column)
{
    bool ok = false;
    const double v = lines.numberAt(row, column, &ok);
    return ok ? QVariant(v) : QVariant();
}

// The lines in one batch. ddsl, dj and ddje take the line's number or, without one, an empty
// text; drq today's date; ye a credit when the line has one, 0 on the first total line.
void writeLines(const Print& print)
{
    using plat::BatchType;
    const plat::Dataset& lines = *print.lines;
    // Only ye is tested for a negative index, so a missing ye column reads as no credit on every
    // row.
    const auto col = [&](const char* field) { return lines.fieldIndex(QLatin1String(field)); };
    const int strdrq = col("strdrq"), djh = col("djh"), khbh = col("khbh"), khmc = col("khmc"), spmc = col("spmc"),
              xhgg = col("xhgg"), dw = col("dw"), sl = col("sl"), dj = col("dj"), je = col("je"), bzsm = col("bzsm"),
              zdjh = col("zdjh"), yfkje = col("yfkje"), qkje = col("qkje"), ye = col("ye");
    const QDate today = plat::today();
    plat::BatchRows rows({{"strdrq", BatchType::Text}, {"ddbh", BatchType::Text}, {"khbh", BatchType::Text},
                          {"khmc", BatchType::Text}, {"spmc", BatchType::Text}, {"xhgg", BatchType::Text},
                          {"dw", BatchType::Text}, {"ddsl", BatchType::Number}, {"dj", BatchType::Number},
                          {"ddje", BatchType::Number}, {"drq", BatchType::Date}, {"bzsm", BatchType::Text},
                          {"zdjh", BatchType::Text}, {"ixh", BatchType::Integer}, {"yfkje", BatchType::Number},
                          {"qkje", BatchType::Number}, {"ye", BatchType::Number}});
    // Set once a total line has passed, so only the first 总计 row can receive the 0 balance.
    bool totalSeen = false;
    const int count = lines.recordCount();
    for (int r = 0; r < count; ++r) {
        const QString label = lines.textAt(r, strdrq);
        const QVariant credit = ye < 0 ? QVariant() : numberOrNull(lines, r, ye);
        const bool firstTotal = label == reconcile::TotalLabel && !totalSeen;
        totalSeen = totalSeen || label == reconcile::TotalLabel;
        // Rows keep the dataset's order and are numbered by ixh from 1. Trace for ye: a credit of
        // 5 is written as 5. A credit of 0 counts as none, so the first total line gets 0.0 and
        // any later line gets null.
        rows.appendByName({
            {"strdrq", label},
            {"ddbh", lines.textAt(r, djh)},
            {"khbh", print.customerKey.value_or(lines.textAt(r, khbh))},
            {"khmc", print.customerName.value_or(lines.textAt(r, khmc))},
            {"spmc", lines.textAt(r, spmc)},
            {"xhgg", lines.textAt(r, xhgg)},
            {"dw", lines.textAt(r, dw)},
            {"ddsl", numberOrNull(lines, r, sl)},
            {"dj", numberOrNull(lines, r, dj)},
            {"ddje", numberOrNull(lines, r, je)},
            {"drq", today},
            {"bzsm", lines.textAt(r, bzsm)},
            {"zdjh", print.key.value_or(lines.textAt(r, zdjh))},
            {"ixh", r + 1},
            {"yfkje", numberOrNull(lines, r, yfkje)},
            {"qkje", numberOrNull(lines, r, qkje)},
            {"ye", !credit.isNull() && credit.toDouble() != 0 ? credit : firstTotal ? QVariant(0.0) : QVariant()}});
    }
    // One batch on bdado, inside the transaction that writePrintTables opened.
    plat::insertRows(dbhouse->bdado, QStringLiteral("tb_mxb"), rows);
    // The number columns got NULL wherever the line had no number; these updates turn those NULLs
    // into empty text.
    for (const char* column : {"ddsl", "dj", "ddje"})
        dbhouse->qupbd->execSql(QStringLiteral("update tb_mxb set %1='' where %1 is null").arg(QLatin1String(column)));
}

// Every row written is identical except for zdjh; with no keys, no head row is inserted. The six
// load columns are bound only in the loadColumns variant, whose SQL names them.
void writeHeads(const Print& print)
{
    const PrintHead& head = print.head;
    plat::Dataset& ins = *dbhouse->qinsbd;
    ins.close();
    if (head.loadColumns)
        ins.setSql(QStringLiteral("insert into tb_khb(ddbh,khbh,khmc,khdz,pyzjh,lxr,lxdh,ywy,ddsl,ddje,drq,czy,bzsm,htbh,ddzt,zdjh,jedx,gsmc,gsdh,gsdz "
                                  " ,zzl,zfs,yfdrq,yddrq,wlf,zxs)"
                                  " values(:ddbh,:khbh,:khmc,:khdz,:pyzjh,:lxr,:lxdh,:ywy,:ddsl,:ddje,:drq,:czy,:bzsm,:htbh,:ddzt,:zdjh,:jedx,:gsmc,:gsdh,:gsdz "
                                  " ,:zzl,:zfs,:yfdrq,:yddrq,:wlf,:zxs)"));
    else
        ins.setSql(QStringLiteral("insert into tb_khb(ddbh,khbh,khmc,khdz,pyzjh,lxr,lxdh,ywy,ddsl,ddje,drq,czy,bzsm,htbh,ddzt,zdjh,jedx,gsmc,gsdh,gsdz) "
                                  " values(:ddbh,:khbh,:khmc,:khdz,:pyzjh,:lxr,:lxdh,:ywy,:ddsl,:ddje,:drq,:czy,:bzsm,:htbh,:ddzt,:zdjh,:jedx,:gsmc,:gsdh,:gsdz) "));
    for (const QString& key : print.headKeys) {
        ins.setText(QStringLiteral("ddbh"), head.ddbh);
        ins.setText(QStringLiteral("khbh"), head.khbh);
        ins.setText(QStringLiteral("khmc"), head.khmc);
        ins.setText(QStringLiteral("lxr"), head.lxr);
        ins.setText(QStringLiteral("lxdh"), head.lxdh);
        ins.setText(QStringLiteral("bzsm"), head.period);
        for (const char* empty : {"khdz", "pyzjh", "ywy", "htbh", "ddzt", "jedx"})
            ins.setText(QLatin1String(empty), QString());
        ins.setNumber(QStringLiteral("ddsl"), 0);
        ins.setNumber(QStringLiteral("ddje"), 0);
        ins.setDate(QStringLiteral("drq"), plat::today());
        ins.setText(QStringLiteral("czy"), OperatorName);
        ins.setText(QStringLiteral("zdjh"), key);
        ins.setText(QStringLiteral("gsmc"), GlobalSettings ? GlobalSettings->s_gsmc : QString());
        ins.setText(QStringLiteral("gsdh"), GlobalSettings ? GlobalSettings->s_gsdh : QString());
        ins.setText(QStringLiteral("gsdz"), GlobalSettings ? GlobalSettings->s_gsdz : QString());
        if (head.loadColumns) {
            for (const char* zero : {"zzl", "zfs", "zxs"})
                ins.setNumber(QLatin1String(zero), 0);
            for (const char* empty : {"yfdrq", "yddrq", "wlf"})
                ins.setText(QLatin1String(empty), QString());
        }
        ins.execSql();
    }
}

// Empties the print tables and writes the statement, in one local transaction.
void writePrintTables(const Print& print)
{
    // Both deletes run before any insert, so rows of an earlier print never mix with this one. The
    // commit comes only after the lines and the heads are all written; an exception on the way
    // skips it.
    plat::Transaction tx(dbhouse->bdado);
    dbhouse->qupbd->execSql(QStringLiteral("delete from tb_khb "));
    dbhouse->qupbd->execSql(QStringLiteral("delete from tb_mxb "));
    writeLines(print);
    writeHeads(print);
    tx.commit();
}

} // namespace

QString TemplatePath()
{
    return QDir(plat::programDir()).filePath(QStringLiteral("report/sdgck2w_dz.rmf"));
}

// Example: plate X gives X_1; an empty plate gives _1.
QString GroupKey(const QString& firstPlate)
{
    return firstPlate + QStringLiteral("_1");
}

// An inactive dataset counts as having no rows. Plates "", "", "X" give X_1.
QString KeyOfRows(const plat::Dataset& lines)
{
    const int djh = lines.fieldIndex(QStringLiteral("djh"));
    const int rows = lines.active() ? lines.recordCount() : 0;
    for (int r = 0; r < rows; ++r)
        if (const QString plate = lines.textAt(r, djh); !plate.isEmpty())
            return GroupKey(plate);
    return GroupKey(QString());
}

QString KeyWorkingLines()
{
    // A single transaction spans both the read of the first plate and the update, so every line
    // gets the key that the read found.
    plat::Transaction tx(dbhouse->bdado);
    plat::Dataset& first = *dbhouse->qybd;
    first.close();
    // Under SQL comparison, djh <> '' also leaves out NULL plates. The first row in pxdrq, iid
    // order that has a real plate supplies the key.
    first.setSql(QStringLiteral("select * from x_cwmxb where djh<> :t0   order by pxdrq,iid "));
    first.setText(QStringLiteral("t0"), QString());
    first.open();
    const QString key = GroupKey(first.text(QStringLiteral("djh")));
    first.close();
    plat::Dataset& up = *dbhouse->qupbd;
    up.close();
    // There is no where clause, so every working line receives the key, including lines without a
    // plate.
    up.setSql(QStringLiteral("update x_cwmxb set zdjh= :zdjh  "));
    up.setText(QStringLiteral("zdjh"), key);
    up.execSql();
    tx.commit();
    return key;
}

// headKeys are the distinct zdjh of the working lines, so after KeyWorkingLines there is one head
// row.
void WriteWorkingPrint(const Boxes& boxes)
{
    plat::Dataset& lines = *dbhouse->qybd;
    lines.close();
    lines.open(QStringLiteral("select * from x_cwmxb order by iid "));
    lines.fetchAll();
    // The statement's own customer and period, which the boxes no longer show after a reopening.
    plat::Dataset& working = *dbhouse->qcxbd;
    working.close();
    working.open(QStringLiteral("select * from x_cwhzb order by iid "));
    // If there is a saved head, its first row by iid supplies the customer and the period; an
    // empty x_cwhzb falls back to the boxes.
    const bool headed = !working.isEmpty();
    const QString customer = headed ? working.text(QStringLiteral("khbh")) : boxes.customer;
    Print print;
    print.lines = &lines;
    print.head.period = headed ? periodOf(working) : periodText(boxes.start, boxes.end);
    working.close();
    std::tie(print.head.lxr, print.head.lxdh) = contactsOf(customer);
    print.head.ddbh = firstPlate(lines);
    if (!lines.isEmpty()) {
        print.head.khbh = lines.textAt(0, lines.fieldIndex(QStringLiteral("khbh")));
        print.head.khmc = lines.textAt(0, lines.fieldIndex(QStringLiteral("khmc")));
    }
    print.headKeys = distinctKeys(QStringLiteral("select distinct zdjh from x_cwmxb order by zdjh "), nullptr);
    writePrintTables(print);
    lines.close();
}

// Contacts come from the given head itself rather than from contactsOf. Head rows are the distinct
// zdjh of those working lines whose khbh equals the head's khmc text.
void WriteCustomerPrint(const plat::Dataset& head, const plat::Dataset& lines)
{
    const QString customer = head.text(QStringLiteral("khmc"));
    Print print;
    print.lines = &lines;
    print.head = {firstPlate(lines), head.text(QStringLiteral("khbh")), customer, head.text(QStringLiteral("lxr")),
                  head.text(QStringLiteral("lxdh")), periodOf(head), false};
    print.headKeys = distinctKeys(QStringLiteral("select distinct zdjh from x_cwmxb where khbh= :khbh order by zdjh "), &customer);
    writePrintTables(print);
}

// Every line is written under the one key, with the head's khbh and khmc replacing its own, and a
// single head row carries that key.
void WriteSavedPrint(const plat::Dataset& head, const plat::Dataset& lines, const QString& key)
{
    Print print;
    print.lines = &lines;
    print.key = key;
    print.customerKey = head.text(QStringLiteral("khbh"));
    print.customerName = head.text(QStringLiteral("khmc"));
    print.head.ddbh = firstPlate(lines);
    print.head.khbh = *print.customerKey;
    print.head.khmc = *print.customerName;
    std::tie(print.head.lxr, print.head.lxdh) = contactsOf(*print.customerName);
    print.head.period = periodOf(head);
    print.headKeys = {*print.key};
    writePrintTables(print);
}

void ShowPrint(QWidget* window)
{
    // The report reads the print tables afresh when it builds its pages.
    for (plat::Dataset* ds : {dbhouse->qkh, dbhouse->qdd})
        ds->close();
    plat::Report report(dbhouse->reportDatasets(), window);
    report.load(TemplatePath());
    if (report.prepare())
        report.showPreview();
}

// A list without rows writes and shows nothing. Only DbError is caught and reported; any other
// exception leaves this function.
void PrintShown(QWidget* window, const plat::Dataset& shown, const std::function<void()>& write)
{
    if (!forms::hasRows(shown))
        return;
    try {
        write();
    } catch (const plat::DbError& e) {
        plat::reportFailure(window, e);
        return;
    }
    ShowPrint(window);
}

void Design(QWidget* window)
{
    for (plat::Dataset* ds : {dbhouse->qkh, dbhouse->qdd})
        ds->close();
    plat::Report report(dbhouse->reportDatasets(), window);
    report.load(TemplatePath());
    report.design();
}

} // namespace statementprint
