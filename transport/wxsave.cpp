/*
 * Keeps repair orders in two server tables: w_wxhzb for heads and w_wxmxb for parts lines. The
 * editor's parts buffer is a local w_wxmxb with the same columns. RepairLineTable describes those
 * columns once, and the buffer config, linesOf and the line inserts all read it. SaveRepair cleans
 * the local buffer, then in one server transaction writes the head and copies the buffer's lines,
 * stamped with the head's date, number and plate; a modification deletes the stored order first,
 * and a new order takes a free number. LoadRepairLines copies a stored order's lines back into the
 * buffer, and DeleteRepair removes head and lines together.
 */
#include "wxsave.h"

#include "batchwrite.h"
#include "dbware.h"
#include "docnumber.h"
#include "recordcolumns.h"
#include "valuecheck.h"

using namespace Qt::StringLiterals;

void qwxmxbdBeforePost(plat::BufferRecord& row)
{
    // For example, sl 3 and dj 12.5 post je 37.5.
    row.setValue(u"je"_s, row.number(u"sl"_s) * row.number(u"dj"_s));
}

const forms::DocTable& RepairLineTable()
{
    using forms::entry;
    using B = plat::BatchType;
    using C = plat::BufferColumn;
    using K = plat::ContentKind;
    // The parts columns in the order of the editor's buffer, then what the head gives each line.
    static const forms::DocTable table(
        u"w_wxmxb"_s,
        {
            {.name = u"pjmc"_s, .entry = entry(u"配件名称"_s, K::Text, C::Ellipsis, {}, 150, C::RunEllipsis)},
            {.name = u"pjgg"_s, .entry = entry(u"规格型号"_s, K::Text, C::Plain, {}, 110)},
            {.name = u"dw"_s, .entry = entry(u"单位"_s, K::Text, C::Plain, {}, 60)},
            {.name = u"sl"_s, .type = B::Number, .entry = entry(u"数量"_s, K::Text, C::Number, {}, 70, C::Resum)},
            {.name = u"dj"_s, .type = B::Number, .entry = entry(u"单价"_s, K::Text, C::Number, {}, 80, C::Resum)},
            {.name = u"je"_s, .type = B::Number, .derived = true, .entry = entry(u"金额"_s, K::Money, C::Number, {}, 90)},
            {.name = u"gysmc"_s, .entry = entry(u"供应商名称"_s, K::Name, C::Ellipsis, {}, 150, C::RunEllipsis)},
            {.name = u"bzsm"_s, .entry = entry(u"备注"_s, K::Text, C::Plain, {}, 150)},
            {.name = u"drq"_s, .type = B::DateTime},
            {.name = u"djh"_s},
            {.name = u"cphm"_s},
        });
    return table;
}

plat::BufferConfig RepairPartsBuffer()
{
    plat::BufferConfig config;
    config.table = RepairLineTable().table();
    config.blankRows = 30;
    config.addOnEmpty = false;
    config.columns = RepairLineTable().bufferColumns();
    config.beforePost = qwxmxbdBeforePost;
    return config;
}

double BufferPartsTotal()
{
    return dbhouse->LocalSum(u"select sum(je) as expr1001 from w_wxmxb "_s);
}

namespace {

// The head's stored columns (w_wxhzb), each with the member of RepairHead it holds.
const forms::RecordColumns<RepairHead>& headColumns()
{
    // recordInsert, bindRecord and readRecord all take this one list, so the insert, its bindings
    // and the read of a stored head stay in step.
    static const forms::RecordColumns<RepairHead> columns = {
        {u"drq"_s, &RepairHead::drq},   {u"cphm"_s, &RepairHead::cphm}, {u"wxcmc"_s, &RepairHead::wxcmc},
        {u"wxxm"_s, &RepairHead::wxxm}, {u"gsje"_s, &RepairHead::gsje}, {u"pjje"_s, &RepairHead::pjje},
        {u"hjje"_s, &RepairHead::hjje}, {u"bzsm"_s, &RepairHead::bzsm}, {u"djh"_s, &RepairHead::djh},
    };
    return columns;
}

// The lines of a dataset as batch rows; the head's date, number and plate when given.
plat::BatchRows linesOf(plat::Dataset& lines, const RepairHead* head)
{
    const forms::DocTable& table = RepairLineTable();
    plat::BatchRows rows(table.batchColumns());
    // The walk starts at the first row and leaves the dataset at its end.
    for (lines.first(); !lines.eof(); lines.next()) {
        plat::ColumnValues row;
        for (const forms::DocColumn& c : table.columns()) {
            if (!c.entry)
                continue;
            if (c.type == plat::BatchType::Number)
                row.append({c.name, lines.asFloat(c.name)});
            else
                row.append({c.name, lines.text(c.name)});
        }
        // With a head, every line gets the head's date at midnight, its number and its plate,
        // overriding what the line held; without one, as in LoadRepairLines, the line's stored
        // values are kept.
        row.append({u"drq"_s, head ? QVariant(QDateTime(head->drq, QTime(0, 0))) : lines.value(u"drq"_s)});
        row.append({u"djh"_s, head ? head->djh : lines.text(u"djh"_s)});
        row.append({u"cphm"_s, head ? head->cphm : lines.text(u"cphm"_s)});
        rows.appendByName(row);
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
    // Counting means any number of heads with this djh reads as stored.
    const bool found = qcx.asInteger(u"expr1001"_s) > 0;
    qcx.close();
    return found;
}

void deleteOrder(const QString& djh)
{
    plat::Dataset& qup = *dbhouse->qup;
    // Lines go before their head; both statements run inside the transaction opened by the caller,
    // SaveRepair or DeleteRepair.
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
    // These deletes run on the local buffer before the server transaction opens, so even a failed
    // save leaves the buffer without those lines.
    dbhouse->qupbd->setSql(u"delete from w_wxmxb where je= :t0 "_s);
    dbhouse->qupbd->setNumber(u"t0"_s, 0);
    dbhouse->qupbd->execSql();
    plat::Dataset& buffer = *dbhouse->qcxbd;
    buffer.close();
    // The cleaned buffer is read in iid order, so the stored lines keep the editor's entry order.
    buffer.open(u"select * from w_wxmxb order by iid "_s);

    plat::Connection& server = dbhouse->adoacccon;
    plat::Transaction transaction(server);
    // store writes the head under the number it is given, then the buffer's lines stamped with
    // that number.
    auto store = [&](const QString& djh) {
        RepairHead head = given;
        head.djh = djh;
        plat::Dataset& qins = *dbhouse->qins;
        qins.setSql(forms::recordInsert(u"w_wxhzb"_s, headColumns()));
        forms::bindRecord(qins, headColumns(), head);
        qins.execSql();
        plat::insertRows(server, RepairLineTable().table(), linesOf(buffer, &head));
    };
    QString number = given.djh;
    // A modification deletes the stored head and lines under the same number and writes both anew
    // inside the transaction.
    if (given.modifying) {
        deleteOrder(given.djh);
        store(given.djh);
    } else {
        // A new order never replaces a stored one: a number found stored gives way to the next.
        bool first = true;
        number = StoreWithNewNumber(
            server,
            [&] {
                // The given number is tried only on the first call, and only when it is non-empty
                // and not stored; every other call takes NextWXNumber. For example, a given number
                // already stored is skipped at once.
                const bool keep = first && !given.djh.isEmpty() && !stored(given.djh);
                first = false;
                return keep ? given.djh : NextWXNumber();
            },
            store);
    }
    // Commit comes only after head and lines are written; an exception before it leaves the
    // transaction uncommitted.
    transaction.commit();
    buffer.close();
    return number;
}

RepairHead StoredRepairHead(const plat::Dataset& heads)
{
    return forms::readRecord(heads, headColumns());
}

void LoadRepairLines(const QString& djh)
{
    plat::Dataset& qcx = *dbhouse->qcx;
    qcx.close();
    qcx.setSql(u"select * from w_wxmxb where djh= :djh order by iid "_s);
    qcx.setText(u"djh"_s, djh);
    qcx.open();
    // The lines are read from the server before the local transaction opens, with no head, so they
    // keep their stored date, number and plate.
    const plat::BatchRows rows = linesOf(qcx, nullptr);
    qcx.close();
    plat::Transaction transaction(dbhouse->bdado);
    // The buffer is emptied and refilled in one local transaction, so after the commit it holds
    // only the loaded lines.
    dbhouse->qupbd->execSql(u"delete from w_wxmxb"_s);
    plat::insertRows(dbhouse->bdado, RepairLineTable().table(), rows);
    transaction.commit();
}

void DeleteRepair(const QString& djh)
{
    // Head and lines are deleted in one server transaction through deleteOrder.
    plat::Transaction transaction(dbhouse->adoacccon);
    deleteOrder(djh);
    transaction.commit();
}
