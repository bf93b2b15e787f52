/*
 * Stores, reloads and prints return (回车) registrations of dispatch orders. A registration's goods
 * lines are edited in the local buffer w_yswzb, described by ReturnGoodsBuffer, and its head
 * travels as ReturnHead. SaveReturn writes the head to w_hchzb, copies the buffer lines to w_hcmxb
 * and marks the order in w_pcb as returned, all inside one transaction on adoacccon. StoredReturn
 * and LoadReturnLines read a stored registration back into a head and the buffer. WriteReturnPrint
 * fills the print tables tb_khb and tb_mxb from a head and the buffer. headColumns and
 * ReturnGoodsTable are the column lists the helpers derive their insert, update, bind and read
 * statements from.
 */
#include "returnbill.h"

#include "dbware.h"
#include "dberror.h"
#include "docnumber.h"
#include "global.h"
#include "recordcolumns.h"
#include "valuecheck.h"

using namespace Qt::StringLiterals;

namespace {

// Raised as a UserError both when a registration is found before storing and after a unique-key
// clash.
const QString kRegisteredElsewhere = u"此派车单已在别处登记回车，本次登记没有保存，请关闭后重新打开回车登记！"_s;

QDateTime midnight(const QDate& day)
{
    // Dates are stored as date-times at 00:00 of the day.
    return QDateTime(day, QTime(0, 0));
}

// The head's stored columns (w_hchzb), each with the member of ReturnHead it holds.
const forms::RecordColumns<ReturnHead>& headColumns()
{
    // Built once; the order of the list is the column order of recordInsert and headUpdate.
    static const forms::RecordColumns<ReturnHead> columns = {
        {u"drq"_s, &ReturnHead::drq},     {u"cphm"_s, &ReturnHead::cphm},       {u"sjxm"_s, &ReturnHead::sjxm},
        {u"pcdrq"_s, &ReturnHead::pcdrq}, {u"ksaddr"_s, &ReturnHead::ksaddr},   {u"jsaddr"_s, &ReturnHead::jsaddr},
        {u"khmc"_s, &ReturnHead::khmc},   {u"bmmc"_s, &ReturnHead::bmmc},       {u"sjsl"_s, &ReturnHead::sjsl},
        {u"ysdj"_s, &ReturnHead::ysdj},   {u"wddj"_s, &ReturnHead::wddj},       {u"jsje"_s, &ReturnHead::jsje},
        {u"wdje"_s, &ReturnHead::wdje},   {u"sjgz"_s, &ReturnHead::sjgz},       {u"tddjh"_s, &ReturnHead::tddjh},
        {u"zdtddjh"_s, &ReturnHead::zdtddjh}, {u"pcdjh"_s, &ReturnHead::pcdjh}, {u"bzsm"_s, &ReturnHead::bzsm},
        {u"sscd"_s, &ReturnHead::sscd},   {u"pclb"_s, &ReturnHead::pclb},
    };
    return columns;
}

// A stored registration keeps its return number and its order; the rest is replaced.
QString headUpdate()
{
    QStringList sets;
    // pcdjh is the key of the where clause and zdtddjh keeps its stored value. The result is
    // "update w_hchzb set drq= :drq,cphm= :cphm,… where pcdjh= :pcdjh ".
    for (const QString& name : forms::recordNames(headColumns()))
        if (name != u"zdtddjh"_s && name != u"pcdjh"_s)
            sets << name + u"= :"_s + name;
    return u"update w_hchzb set %1 where pcdjh= :pcdjh "_s.arg(sets.join(u','));
}

int registrationCount(const QString& pcdjh)
{
    plat::Dataset& q = *dbhouse->qcx;
    q.close();
    // The number of heads stored for a dispatch order; 0 means it is not registered yet.
    q.setSql(u"select count(*) as expr1001 from w_hchzb where pcdjh= :pcdjh "_s);
    q.setText(u"pcdjh"_s, pcdjh);
    q.open();
    const int count = int(q.asInteger(u"expr1001"_s));
    q.close();
    return count;
}

double numberOrZero(const plat::Dataset& q, const QString& field)
{
    // A NULL number reads as 0 instead of whatever asFloat would give.
    return q.isNull(field) ? 0.0 : q.asFloat(field);
}

// An insert of the goods columns of a line into table, after the columns given.
QString goodsInsert(const QString& table, const QStringList& leading)
{
    QStringList names = leading;
    // Only columns with an entry are goods columns. For example, goodsInsert("w_yswzb", {}) gives
    // "insert into w_yswzb(wzmc,jh,sl,xs,sjsl,bzsm) values(:wzmc,:jh,:sl,:xs,:sjsl,:bzsm)";
    // leading names come before wzmc.
    for (const forms::DocColumn& c : ReturnGoodsTable().columns())
        if (c.entry)
            names << c.name;
    return u"insert into %1(%2) values(:%3)"_s.arg(table, names.join(u','), names.join(u",:"_s));
}

// Binds the goods columns of the line: texts as they are, numbers with NULL as 0.
void bindGoods(plat::Dataset& ins, const plat::Dataset& line)
{
    for (const forms::DocColumn& c : ReturnGoodsTable().columns()) {
        if (!c.entry)
            continue;
        // The derived sjsl is bound like the others, so the value stored is the one computed when
        // the buffer row was posted.
        if (c.type == plat::BatchType::Number)
            ins.setNumber(c.name, numberOrZero(line, c.name));
        else
            ins.setText(c.name, line.text(c.name));
    }
}

} // namespace

void qsplsbBeforePost(plat::BufferRecord& row)
{
    // Actual tonnage is 票据吨位 times 系数; sl 20 with xs 0.98 gives sjsl 19.6, set on every post of a
    // buffer row.
    row.setValue(u"sjsl"_s, row.number(u"sl"_s) * row.number(u"xs"_s));
}

const forms::DocTable& ReturnGoodsTable()
{
    using forms::entry;
    using B = plat::BatchType;
    using C = plat::BufferColumn;
    using K = plat::ContentKind;
    // The goods columns in the order of the window's buffer, then what the head gives each line.
    static const forms::DocTable table(
        u"w_hcmxb"_s,
        {
            {.name = u"wzmc"_s, .entry = entry(u"物资名称"_s, K::Name, C::Ellipsis, {}, 180, C::RunEllipsis)},
            {.name = u"jh"_s, .entry = entry(u"卷号"_s, K::Text, C::Plain, {}, 120)},
            {.name = u"sl"_s, .type = B::Number, .entry = entry(u"票据吨位"_s, K::Text, C::Number, {}, 90)},
            {.name = u"xs"_s, .type = B::Number, .entry = entry(u"系数"_s, K::Text, C::Number, {}, 70)},
            {.name = u"sjsl"_s, .type = B::Number, .derived = true, .entry = entry(u"实际吨位"_s, K::Text, C::Number, {}, 90)},
            {.name = u"bzsm"_s, .entry = entry(u"备注说明"_s, K::Text, C::Plain, {}, 200, C::NextRow)},
            {.name = u"pcdjh"_s},
            {.name = u"zdtddjh"_s},
            {.name = u"drq"_s, .type = B::DateTime},
        });
    return table;
}

plat::BufferConfig ReturnGoodsBuffer()
{
    plat::BufferConfig config;
    config.table = u"w_yswzb"_s;
    // 15 blank rows, rows added when the buffer is empty, and sjsl computed by qsplsbBeforePost
    // before each post.
    config.blankRows = 15;
    config.columns = ReturnGoodsTable().bufferColumns();
    config.addOnEmpty = true;
    config.beforePost = qsplsbBeforePost;
    return config;
}

double BufferActualTonnage()
{
    // Sums every buffer row; rows whose sjsl is NULL add nothing to SUM.
    return dbhouse->LocalSum(u"select sum(sjsl) as expr1001 from w_yswzb "_s);
}

void DropUnstoredGoodsLines()
{
    // A NULL name or tonnage is as blank as an empty one.
    plat::Transaction tx(dbhouse->bdado);
    // A line with a name but tonnage 0, for example 系数 0, is removed as well.
    dbhouse->qupbd->execSql(u"delete from w_yswzb where wzmc is null or wzmc='' or sjsl is null or sjsl=0 "_s);
    tx.commit();
}

bool SaveReturn(const ReturnHead& head, bool openedExisting)
{
    // The sum of the lines and the amounts derived from it are bounded like the boxes.
    plat::requireAmount(head.sjsl, u"实际总吨位"_s);
    plat::requireAmount(head.jsje, u"结算金额"_s);
    plat::requireAmount(head.wdje, u"外调运费"_s);
    // The transaction is on adoacccon, unlike the buffer work on bdado; head, lines and the
    // returned mark are committed together.
    plat::Transaction tx(dbhouse->adoacccon);
    // Checked inside the transaction. An order registered elsewhere while this window saw it as
    // new is refused instead of overwritten, and the result is true only when a stored
    // registration was replaced.
    const bool existed = registrationCount(head.pcdjh) > 0;
    if (existed && !openedExisting)
        throw plat::UserError(kRegisteredElsewhere);
    plat::Dataset& ins = *dbhouse->qins;
    QString zdtddjh = head.zdtddjh;
    if (existed) {
        // The stored head keeps its iid and automatic return number; its lines are replaced.
        plat::Dataset& stored = *dbhouse->qcx;
        stored.close();
        stored.setSql(u"select zdtddjh from w_hchzb where pcdjh= :pcdjh "_s);
        stored.setText(u"pcdjh"_s, head.pcdjh);
        stored.open();
        // The lines below use the stored return number, not the one in head.
        zdtddjh = stored.text(u"zdtddjh"_s);
        stored.close();
        ins.setSql(headUpdate());
        forms::bindRecord(ins, headColumns(), head);
        ins.execSql();
        plat::Dataset& up = *dbhouse->qup;
        // The old lines are removed by return number before all buffer lines are inserted again.
        up.setSql(u"delete from w_hcmxb where zdtddjh= :t0 "_s);
        up.setText(u"t0"_s, zdtddjh);
        up.execSql();
    } else {
        // A return number another window stored meanwhile gives way to the next; the dispatch
        // order registered meanwhile elsewhere is refused.
        bool first = true;
        try {
            // StoreWithNewNumber takes numbers from the first function and stores with the second.
            // The first number tried is the one in head; any further try draws NextTDNumber.
            zdtddjh = StoreWithNewNumber(
                dbhouse->adoacccon,
                [&] {
                    const QString number = first ? head.zdtddjh : NextTDNumber();
                    first = false;
                    return number;
                },
                [&](const QString& number) {
                    ReturnHead numbered = head;
                    numbered.zdtddjh = number;
                    ins.setSql(forms::recordInsert(u"w_hchzb"_s, headColumns()));
                    forms::bindRecord(ins, headColumns(), numbered);
                    ins.execSql();
                });
        } catch (const plat::DbError& e) {
            // A unique-key clash while this order now has a registration means another window
            // stored it; any other error is passed on unchanged.
            if (e.isUniqueViolation() && registrationCount(head.pcdjh) > 0)
                throw plat::UserError(kRegisteredElsewhere);
            throw;
        }
    }

    plat::Dataset& lines = *dbhouse->qcxbd;
    lines.close();
    // Copies every row of w_yswzb with no filtering here, each joined to the head by pcdjh,
    // zdtddjh and drq.
    lines.open(u"select * from w_yswzb order by iid "_s);
    ins.setSql(goodsInsert(ReturnGoodsTable().table(), {u"pcdjh"_s, u"zdtddjh"_s, u"drq"_s}));
    for (lines.first(); !lines.eof(); lines.next()) {
        ins.setText(u"pcdjh"_s, head.pcdjh);
        ins.setText(u"zdtddjh"_s, zdtddjh);
        ins.setDateTime(u"drq"_s, midnight(head.drq));
        bindGoods(ins, lines);
        ins.execSql();
    }
    lines.close();

    plat::Dataset& up = *dbhouse->qup;
    // Marks the dispatch order as returned in the same transaction, so the mark exists only
    // together with the stored head and lines.
    up.setSql(u"update w_pcb set sfhc= :sfhc where djh= :djh"_s);
    up.setText(u"sfhc"_s, u"是"_s);
    up.setText(u"djh"_s, head.pcdjh);
    up.execSql();
    tx.commit();
    return existed;
}

std::optional<ReturnHead> StoredReturn(const QString& pcdjh)
{
    plat::Dataset& q = *dbhouse->qcx;
    q.close();
    q.setSql(u"select * from w_hchzb where pcdjh= :pcdjh "_s);
    q.setText(u"pcdjh"_s, pcdjh);
    q.open();
    // No registration for the order gives nothing.
    if (q.isEmpty()) {
        q.close();
        return std::nullopt;
    }
    const ReturnHead h = forms::readRecord(q, headColumns());
    q.close();
    return h;
}

void LoadReturnLines(const QString& zdtddjh)
{
    plat::Dataset& qy = *dbhouse->qy;
    qy.close();
    // Lines are read in iid order before the buffer is emptied, then written into it in one bdado
    // transaction. NULL numbers come across as 0 through bindGoods.
    qy.setSql(u"select * from w_hcmxb where zdtddjh= :zdtddjh order by iid "_s);
    qy.setText(u"zdtddjh"_s, zdtddjh);
    qy.open();
    plat::Transaction tx(dbhouse->bdado);
    dbhouse->qupbd->execSql(u"delete from w_yswzb"_s);
    plat::Dataset& ins = *dbhouse->qinsbd;
    ins.setSql(goodsInsert(u"w_yswzb"_s, {}));
    for (qy.first(); !qy.eof(); qy.next()) {
        bindGoods(ins, qy);
        ins.execSql();
    }
    tx.commit();
    qy.close();
}

void WriteReturnPrint(const ReturnHead& head)
{
    // The customer's record; none found gives empty texts.
    plat::Dataset& customer = *dbhouse->qcx;
    customer.close();
    customer.setSql(u"select * from w_khmcb where khmc= :khmc "_s);
    customer.setText(u"khmc"_s, head.khmc);
    customer.open();
    const QString khdz = customer.isEmpty() ? QString() : customer.text(u"khdz"_s);
    const QString khdh = customer.isEmpty() ? QString() : customer.text(u"lxdh"_s);
    customer.close();

    plat::Transaction tx(dbhouse->bdado);
    plat::Dataset& up = *dbhouse->qupbd;
    // Both print tables are emptied each time, so they hold only this registration.
    up.execSql(u"delete from tb_khb "_s);
    up.execSql(u"delete from tb_mxb "_s);
    plat::Dataset& rows = *dbhouse->qcxbd;
    plat::Dataset& ins = *dbhouse->qinsbd;
    rows.close();
    rows.open(u"select * from w_yswzb order by iid "_s);
    // djh and zdjh of each detail row come from the buffer row itself, not from the head.
    ins.setSql(goodsInsert(u"tb_mxb"_s, {u"djh"_s, u"zdjh"_s}));
    for (rows.first(); !rows.eof(); rows.next()) {
        // Lines without a goods name are not printed.
        if (rows.text(u"wzmc"_s).isEmpty())
            continue;
        ins.setText(u"djh"_s, rows.text(u"djh"_s));
        ins.setText(u"zdjh"_s, rows.text(u"zdjh"_s));
        bindGoods(ins, rows);
        ins.execSql();
    }
    rows.close();

    plat::Dataset& keys = *dbhouse->qzbd;
    keys.close();
    // One tb_khb row per distinct zdjh in the buffer, each with the same head values; buffer lines
    // with two zdjh values give two head rows.
    keys.open(u"select distinct zdjh from w_yswzb order by zdjh "_s);
    ins.setSql(u"insert into tb_khb(djh,zdjh,khmc,khdz,khdh,sjxm,drq,ksaddr,jsaddr,bmmc,sjsl,ysdj,wddj,jsje,wdje,sjgz,sscd,pclb,jsr,gsmc,gsdh,gsdz,cphm) "
               u" values(:djh,:zdjh,:khmc,:khdz,:khdh,:sjxm,:drq,:ksaddr,:jsaddr,:bmmc,:sjsl,:ysdj,:wddj,:jsje,:wdje,:sjgz,:sscd,:pclb,:jsr,:gsmc,:gsdh,:gsdz,:cphm )"_s);
    for (keys.first(); !keys.eof(); keys.next()) {
        ins.setText(u"djh"_s, head.tddjh);
        ins.setText(u"zdjh"_s, keys.text(u"zdjh"_s));
        ins.setText(u"khmc"_s, head.khmc);
        ins.setText(u"khdz"_s, khdz);
        ins.setText(u"khdh"_s, khdh);
        ins.setText(u"sjxm"_s, head.sjxm);
        ins.setDateTime(u"drq"_s, midnight(head.drq));
        ins.setText(u"ksaddr"_s, head.ksaddr);
        ins.setText(u"jsaddr"_s, head.jsaddr);
        ins.setText(u"bmmc"_s, head.bmmc);
        ins.setNumber(u"sjsl"_s, head.sjsl);
        ins.setNumber(u"ysdj"_s, head.ysdj);
        ins.setNumber(u"wddj"_s, head.wddj);
        ins.setNumber(u"jsje"_s, head.jsje);
        ins.setNumber(u"wdje"_s, head.wdje);
        ins.setNumber(u"sjgz"_s, head.sjgz);
        ins.setText(u"sscd"_s, head.sscd);
        ins.setText(u"pclb"_s, head.pclb);
        // Operator and company texts; without GlobalSettings the company fields are empty.
        ins.setText(u"jsr"_s, OperatorName);
        ins.setText(u"gsmc"_s, GlobalSettings ? GlobalSettings->s_gsmc : QString());
        ins.setText(u"gsdh"_s, GlobalSettings ? GlobalSettings->s_gsdh : QString());
        ins.setText(u"gsdz"_s, GlobalSettings ? GlobalSettings->s_gsdz : QString());
        ins.setText(u"cphm"_s, head.cphm);
        ins.execSql();
    }
    keys.close();
    tx.commit();
}
