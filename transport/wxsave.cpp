#include "wxsave.h"

#include "batchwrite.h"
#include "buffercolumn.h"
#include "dbware.h"
#include "docnumber.h"
#include "valuecheck.h"

using namespace Qt::StringLiterals;

void qwxmxbdBeforePost(plat::BufferRecord& row)
{
    row.setValue(u"je"_s, row.number(u"sl"_s) * row.number(u"dj"_s));
}

plat::BufferConfig RepairPartsBuffer()
{
    using C = plat::BufferColumn;
    plat::BufferConfig config;
    config.table = u"w_wxmxb"_s;
    config.blankRows = 30;
    config.addOnEmpty = false;
    config.columns = {
        bufferColumn("pjmc", "配件名称", 150, C::Ellipsis, C::RunEllipsis),
        bufferColumn("pjgg", "规格型号", 110, C::Plain),
        bufferColumn("dw", "单位", 60, C::Plain),
        bufferColumn("sl", "数量", 70, C::Number, C::Resum),
        bufferColumn("dj", "单价", 80, C::Number, C::Resum),
        bufferColumn("je", "金额", 90, C::Number, C::NextColumn, plat::ContentKind::Money),
        bufferColumn("gysmc", "供应商名称", 150, C::Ellipsis, C::RunEllipsis, plat::ContentKind::Name),
        bufferColumn("bzsm", "备注", 150, C::Plain),
    };
    config.beforePost = qwxmxbdBeforePost;
    return config;
}

double BufferPartsTotal()
{
    return dbhouse->LocalSum(u"select sum(je) as expr1001 from w_wxmxb "_s);
}

namespace {

const QList<plat::BatchColumn> kLineColumns = {
    {u"pjmc"_s, plat::BatchType::Text},   {u"pjgg"_s, plat::BatchType::Text},  {u"dw"_s, plat::BatchType::Text},
    {u"sl"_s, plat::BatchType::Number},   {u"dj"_s, plat::BatchType::Number},  {u"je"_s, plat::BatchType::Number},
    {u"gysmc"_s, plat::BatchType::Text},  {u"bzsm"_s, plat::BatchType::Text},  {u"drq"_s, plat::BatchType::DateTime},
    {u"djh"_s, plat::BatchType::Text},    {u"cphm"_s, plat::BatchType::Text},
};

// The lines of a dataset as batch rows; the head's date, number and plate when given.
plat::BatchRows linesOf(plat::Dataset& lines, const RepairHead* head)
{
    plat::BatchRows rows(kLineColumns);
    for (lines.first(); !lines.eof(); lines.next()) {
        rows.append({lines.text(u"pjmc"_s), lines.text(u"pjgg"_s), lines.text(u"dw"_s), lines.asFloat(u"sl"_s),
                     lines.asFloat(u"dj"_s), lines.asFloat(u"je"_s), lines.text(u"gysmc"_s), lines.text(u"bzsm"_s),
                     head ? QVariant(QDateTime(head->drq, QTime(0, 0))) : lines.value(u"drq"_s),
                     head ? head->djh : lines.text(u"djh"_s), head ? head->cphm : lines.text(u"cphm"_s)});
    }
    return rows;
}

bool stored(const QString& djh)
{
    plat::Dataset& qcx = *dbhouse->qcx;
    qcx.close();
    qcx.setSql(u"select count(*) as expr1001 from w_wxhzb where djh= :djh "_s);
    qcx.setText(u"djh"_s, djh);
    qcx.open();
    const bool found = qcx.asInteger(u"expr1001"_s) > 0;
    qcx.close();
    return found;
}

void deleteOrder(const QString& djh)
{
    plat::Dataset& qup = *dbhouse->qup;
    qup.setSql(u"delete from w_wxmxb where djh= :djh "_s);
    qup.setText(u"djh"_s, djh);
    qup.execSql();
    qup.setSql(u"delete from w_wxhzb where djh= :djh "_s);
    qup.setText(u"djh"_s, djh);
    qup.execSql();
}

} // namespace

QString SaveRepair(const RepairHead& given)
{
    // The parts' sum and the total are bounded like the boxes.
    plat::requireAmount(given.gsje, u"工时费"_s);
    plat::requireAmount(given.pjje, u"配件费"_s);
    plat::requireAmount(given.hjje, u"合计金额"_s);
    // The blank lines leave the buffer first: those without a part name and those without an amount.
    dbhouse->qupbd->setSql(u"delete from w_wxmxb where pjmc= :pjmc "_s);
    dbhouse->qupbd->setText(u"pjmc"_s, QString());
    dbhouse->qupbd->execSql();
    dbhouse->qupbd->setSql(u"delete from w_wxmxb where je= :t0 "_s);
    dbhouse->qupbd->setNumber(u"t0"_s, 0);
    dbhouse->qupbd->execSql();
    plat::Dataset& buffer = *dbhouse->qcxbd;
    buffer.close();
    buffer.open(u"select * from w_wxmxb order by iid "_s);

    plat::Connection& server = dbhouse->adoacccon;
    plat::Transaction transaction(server);
    auto store = [&](const QString& djh) {
        RepairHead head = given;
        head.djh = djh;
        plat::Dataset& qins = *dbhouse->qins;
        qins.setSql(u"insert into w_wxhzb(drq,cphm,wxcmc,wxxm,gsje,pjje,hjje,bzsm,djh)"_s
                    u" values(:drq,:cphm,:wxcmc,:wxxm,:gsje,:pjje,:hjje,:bzsm,:djh )"_s);
        qins.setDateTime(u"drq"_s, QDateTime(head.drq, QTime(0, 0)));
        qins.setText(u"cphm"_s, head.cphm);
        qins.setText(u"wxcmc"_s, head.wxcmc);
        qins.setText(u"wxxm"_s, head.wxxm);
        qins.setNumber(u"gsje"_s, head.gsje);
        qins.setNumber(u"pjje"_s, head.pjje);
        qins.setNumber(u"hjje"_s, head.hjje);
        qins.setText(u"bzsm"_s, head.bzsm);
        qins.setText(u"djh"_s, head.djh);
        qins.execSql();
        plat::insertRows(server, u"w_wxmxb"_s, linesOf(buffer, &head));
    };
    QString number = given.djh;
    if (given.modifying) {
        deleteOrder(given.djh);
        store(given.djh);
    } else {
        // A new order never replaces a stored one: a number found stored gives way to the next.
        bool first = true;
        number = StoreWithNewNumber(
            server,
            [&] {
                const bool keep = first && !given.djh.isEmpty() && !stored(given.djh);
                first = false;
                return keep ? given.djh : NextWXNumber();
            },
            store);
    }
    transaction.commit();
    buffer.close();
    return number;
}

void LoadRepairLines(const QString& djh)
{
    plat::Dataset& qcx = *dbhouse->qcx;
    qcx.close();
    qcx.setSql(u"select * from w_wxmxb where djh= :djh order by iid "_s);
    qcx.setText(u"djh"_s, djh);
    qcx.open();
    const plat::BatchRows rows = linesOf(qcx, nullptr);
    qcx.close();
    plat::Transaction transaction(dbhouse->bdado);
    dbhouse->qupbd->execSql(u"delete from w_wxmxb"_s);
    plat::insertRows(dbhouse->bdado, u"w_wxmxb"_s, rows);
    transaction.commit();
}

void DeleteRepair(const QString& djh)
{
    plat::Transaction transaction(dbhouse->adoacccon);
    deleteOrder(djh);
    transaction.commit();
}
