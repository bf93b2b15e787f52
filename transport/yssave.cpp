/*
 * Saves the order editor's local buffer to the server as transport orders, and loads a stored trip
 * back into that buffer. SaveTrip reads every buffer row and finds which rows carry numbers of
 * stored orders. It plans the receipts with the ledger before any write. Then, inside one server
 * transaction, it deletes the replaced orders and inserts a line and a head for each buffer row,
 * numbered from freshly drawn numbers, followed by the new receipts. LoadTripIntoBuffer copies a
 * trip's stored lines plus 30 blank rows into the local table. Both functions build rows column by
 * column in the order of the shared table declarations.
 */
#include "yssave.h"

#include "dbware.h"
#include "dberror.h"
#include "docnumber.h"
#include "ledger.h"
#include "inlist.h"
#include "batchwrite.h"
#include "ysline.h"

#include <QSet>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Same count as blankRows in TransportLineBuffer, so a loaded trip offers as many empty lines as a
// new one.
constexpr int BlankRows = 30;

bool isNumber(const forms::DocColumn& c)
{
    return c.type == plat::BatchType::Number;
}

// One buffer line, by column name.
struct BufferLine {
    // Keyed by lower-case field name, as readBuffer inserts them. A missing or null field reads as
    // an empty string or 0.
    QHash<QString, QVariant> values;
    QString text(const QString& f) const
    {
        const QVariant v = values.value(f);
        return v.isNull() ? QString() : v.toString();
    }
    double number(const QString& f) const
    {
        const QVariant v = values.value(f);
        return v.isNull() ? 0.0 : v.toDouble();
    }
};

QList<BufferLine> readBuffer()
{
    plat::Dataset& q = *dbhouse->qysmxbd;
    q.close();
    // Ordered by iid so lines keep their entry order. SaveTrip's indices into orders and plan rely
    // on that order.
    q.open(u"select * from w_ysmxb order by iid"_s);
    QList<BufferLine> lines;
    lines.reserve(q.recordCount());
    for (int r = 0; r < q.recordCount(); ++r) {
        BufferLine line;
        for (int c = 0; c < q.fieldCount(); ++c)
            line.values.insert(q.fieldName(c).toLower(), q.valueAt(r, c));
        lines << line;
    }
    q.close();
    return lines;
}

QSet<QString> storedOrders(const QStringList& numbers)
{
    QSet<QString> stored;
    if (numbers.isEmpty())
        return stored;
    plat::Dataset& qcx = *dbhouse->qcx;
    qcx.close();
    // One bound marker per number, so the query serves any count of candidates.
    qcx.setSql(u"select djh from w_yshzb where djh in (%1) "_s.arg(plat::listMarks(u"d"_s, numbers.size())));
    plat::bindList(qcx, u"d"_s, numbers);
    qcx.open();
    for (qcx.first(); !qcx.eof(); qcx.next())
        stored.insert(qcx.text(u"djh"_s));
    qcx.close();
    return stored;
}

bool tripNumberTaken(const QString& zdjh)
{
    plat::Dataset& qcx = *dbhouse->qcx;
    qcx.close();
    qcx.setSql(u"select count(*) as expr1001 from w_yshzb where zdjh= :zdjh "_s);
    qcx.setText(u"zdjh"_s, zdjh);
    qcx.open();
    const bool taken = qcx.asInteger(u"expr1001"_s) != 0;
    qcx.close();
    return taken;
}

void deleteStored(const QStringList& numbers)
{
    if (numbers.isEmpty())
        return;
    plat::BatchRows keys({{u"djh"_s, plat::BatchType::Text}});
    for (const QString& n : numbers)
        keys.append({n});
    // Heads are deleted first, then lines, both on the connection that SaveTrip's transaction
    // covers.
    plat::deleteByKeys(dbhouse->adoacccon, u"w_yshzb"_s, keys, {u"djh"_s});
    plat::deleteByKeys(dbhouse->adoacccon, u"w_ysmxb"_s, keys, {u"djh"_s});
}

// What every stored row of an order takes from the numbers drawn and the editor's header,
// under the same names in line and head; nothing for another column.
std::optional<QVariant> orderValue(const QString& c, const QString& djh, const TripHeader& h, const QString& zdjh)
{
    if (c == u"djh"_s)
        return djh;
    if (c == u"zdjh"_s)
        return zdjh;
    if (c == u"skr"_s)
        return h.skr;
    if (c == u"djrq"_s)
        return h.djrq;
    if (c == u"nf"_s)
        return h.nf;
    if (c == u"yf"_s)
        return h.yf;
    return std::nullopt;
}

QVariantList lineRow(const BufferLine& line, const QString& djh, const TripHeader& h, const QString& zdjh)
{
    QVariantList row;
    row.reserve(TripLineTable().columns().size());
    for (const forms::DocColumn& column : TripLineTable().columns()) {
        const QString& c = column.name;
        // Order number, whole-trip number, payee, date, year and month come from the save itself,
        // whatever the buffer holds.
        if (const std::optional<QVariant> v = orderValue(c, djh, h, zdjh))
            row << *v;
        else if (c == u"djhc"_s || c == u"djhh"_s || c == u"lqts"_s)
            row << QString(u""_s);
        else if (c == u"drqh"_s)
            row << QVariant();
        else if (c == u"jldjlx"_s)
            row << ledger::LineRecordKind;
        else if (c == u"gldbs"_s)
            row << 0.0;
        else if (isNumber(column))
            row << line.number(c);
        else
            row << line.text(c);
    }
    return row;
}

QVariantList headRow(const BufferLine& line, const QString& djh, const TripHeader& h, const QString& zdjh, bool routeNote)
{
    // The head carries the line's money under names of its own; the rest of the line's columns
    // under the same names.
    static const QHash<QString, QString> lineMoney = {{u"srje"_s, u"zsrje"_s}, {u"zcje"_s, u"zzcje"_s}, {u"llje"_s, u"btllje"_s}};
    QVariantList row;
    row.reserve(TripHeadTable().columns().size());
    for (const forms::DocColumn& column : TripHeadTable().columns()) {
        const QString& c = column.name;
        if (const std::optional<QVariant> v = orderValue(c, djh, h, zdjh))
            row << *v;
        else if (c == u"djhc"_s || c == u"djhh"_s || c == u"bzsm"_s || c == u"jldjlx"_s)
            row << QString(u""_s);
        else if (c == u"qtsm"_s)
            row << (routeNote ? line.text(u"zhdd"_s) + u"->"_s + line.text(u"xhdd"_s) : u""_s);
        else if (isNumber(column))
            row << line.number(lineMoney.value(c, c));
        else
            row << line.text(c);
    }
    return row;
}

} // namespace

void DropBlankLines()
{
    plat::Dataset& qupbd = *dbhouse->qupbd;
    qupbd.close();
    qupbd.setSql(u"delete from w_ysmxb where hwmc= :hwmc "_s);
    qupbd.setText(u"hwmc"_s, QString());
    qupbd.execSql();
    qupbd.close();
    // Needed because an equality test never matches a null hwmc.
    qupbd.execSql(u"delete from w_ysmxb where hwmc is null "_s);
}

TripSaveResult SaveTrip(const TripHeader& header)
{
    TripSaveResult result;
    result.zdjh = header.zdjh;
    const QList<BufferLine> lines = readBuffer();
    // An empty buffer writes nothing and returns the header's whole-trip number with no order
    // numbers.
    if (lines.isEmpty())
        return result;

    plat::Transaction transaction(dbhouse->adoacccon);

    // Which lines are stored orders: only a modification replaces any.
    QStringList candidates;
    // A new trip never looks up stored numbers, so every line it saves gets a fresh number.
    if (header.modifying)
        for (const BufferLine& line : lines)
            if (!line.text(u"djh"_s).isEmpty())
                candidates << line.text(u"djh"_s);
    const QSet<QString> stored = storedOrders(candidates);

    QList<ledger::EditorOrder> orders;
    QStringList storedNumbers;
    for (const BufferLine& line : lines) {
        ledger::EditorOrder o;
        o.djh = line.text(u"djh"_s);
        // Only the first line with a given stored number replaces that order. A later line
        // repeating the number counts as new and gets a fresh one.
        o.stored = stored.contains(o.djh) && !storedNumbers.contains(o.djh);
        if (o.stored) {
            storedNumbers << o.djh;
            if (header.loadedReceived.contains(o.djh))
                o.loadedReceived = header.loadedReceived.value(o.djh);
        }
        o.received = line.number(u"yskje"_s);
        o.income = line.number(u"zsrje"_s);
        o.khmc = line.text(u"khmc"_s);
        o.cphm = line.text(u"cphm"_s);
        o.jzfs = line.text(u"jzfs"_s);
        orders << o;
    }
    // Decided before the first write: a refusal leaves everything as it was.
    ledger::EditorPlan plan = ledger::PlanEditorReceipts(orders);

    const bool routeNote = lines.size() >= 2;
    // The stored orders replaced, then the lines, heads and new own receipts, numbered from
    // numbers drawn together while the replaced ones still count; a number or whole-trip number
    // stored meanwhile by another workstation gives way to the next.
    int fresh = 0;
    // Example: a modification with three lines, only the first stored, and two planned receipts
    // gives fresh 2 and receipts 2. Four numbers are then drawn: two order numbers followed by two
    // receipt numbers.
    for (const ledger::EditorOrder& o : orders)
        fresh += o.stored ? 0 : 1;
    const int receipts = int(plan.inserts.size());
    // A new trip passes its whole-trip number and takes drawn.trip back. A modification passes
    // none and keeps its own.
    const TripNumbers drawn = NextTripNumbers(fresh, receipts,
                                              header.modifying ? std::nullopt : std::optional<QString>(header.zdjh));
    QString zdjh = header.modifying ? header.zdjh : drawn.trip;
    int attempts = 0;
    // The first call hands out the numbers drawn above. Each later call draws order and receipt
    // numbers anew, order numbers first, so numbers.mid(fresh) are always the receipts.
    auto draw = [&] {
        if (++attempts == 1)
            return drawn.orders + drawn.receipts;
        return (fresh ? NextYSNumbers(fresh) : QStringList()) + (receipts ? NextCWNumbers(receipts) : QStringList());
    };
    StoreWithNewNumbers(dbhouse->adoacccon, draw, [&](const QStringList& numbers) {
        // Repeated on every attempt, before the inserts, so the stored lines can be written again
        // under their own numbers.
        deleteStored(storedNumbers);
        // Checked with the first numbers; again once another workstation's save got in between.
        if (!header.modifying && attempts > 1 && tripNumberTaken(zdjh))
            zdjh = NextZHNumber();
        plat::BatchRows lineRows(TripLineTable().batchColumns());
        plat::BatchRows headRows(TripHeadTable().batchColumns());
        int next = 0;
        for (int i = 0; i < lines.size(); ++i) {
            QString& djh = plan.orders[i].djh;
            if (!orders.at(i).stored)
                djh = numbers.at(next++);
            lineRows.append(lineRow(lines.at(i), djh, header, zdjh), i);
            headRows.append(headRow(lines.at(i), djh, header, zdjh, routeNote), i);
        }
        plat::insertRows(dbhouse->adoacccon, TripLineTable().table(), lineRows);
        plat::insertRows(dbhouse->adoacccon, TripHeadTable().table(), headRows);
        // Receipts take the numbers that follow the fresh order numbers.
        ledger::StoreEditorReceipts(plan, header.djrq, numbers.mid(fresh));
    });

    // Runs inside the same transaction after the inserts, so a failure here still skips the
    // commit.
    ledger::SettleEditorOrders(plan);
    transaction.commit();

    for (const ledger::EditorOrder& o : plan.orders)
        result.numbers << o.djh;
    // Safe to call last() because lines was checked non-empty above.
    result.lastWasStored = orders.last().stored;
    result.zdjh = zdjh;
    return result;
}

QHash<QString, double> LoadTripIntoBuffer(const QString& zdjh)
{
    plat::Dataset& qcx = *dbhouse->qcx;
    qcx.close();
    qcx.setSql(u"select * from w_ysmxb where zdjh= :zdjh order by iid "_s);
    qcx.setText(u"zdjh"_s, zdjh);
    qcx.open();

    QHash<QString, double> received;
    const forms::DocTable& table = TripLineTable();
    plat::BatchRows rows(table.batchColumns());
    for (qcx.first(); !qcx.eof(); qcx.next()) {
        QVariantList row;
        for (const forms::DocColumn& column : table.columns()) {
            const QString& c = column.name;
            // Columns the save writes as empty or null are blanked again, and zdjh comes from the
            // argument rather than the row.
            if (c == u"djhc"_s || c == u"djhh"_s || c == u"lqts"_s)
                row << QString(u""_s);
            else if (c == u"drqh"_s)
                row << QVariant();
            else if (c == u"zdjh"_s)
                row << zdjh;
            else if (c == u"djrq"_s)
                row << (qcx.isNull(c) ? QVariant() : QVariant(qcx.asDate(c)));
            else if (column.type == plat::BatchType::Integer)
                row << qcx.asInteger(c);
            else if (isNumber(column))
                row << qcx.asFloat(c);
            else
                row << qcx.text(c);
        }
        // If two lines share an order number, the later line's received amount overwrites the
        // earlier one.
        received.insert(qcx.text(u"djh"_s), qcx.asFloat(u"yskje"_s));
        rows.append(row);
    }
    qcx.close();
    // Blank rows carry only the whole-trip number in djh, as TransportLineBuffer's numberField
    // expects. Their text columns get an empty string and all other columns null.
    for (int i = 0; i < BlankRows; ++i) {
        QVariantList row;
        for (const forms::DocColumn& column : table.columns()) {
            if (column.name == u"djh"_s)
                row << zdjh;
            else if (column.type == plat::BatchType::Text)
                row << u""_s;
            else
                row << QVariant();
        }
        rows.append(row);
    }

    // The server read is already closed. The local delete and insert run in one local transaction
    // and commit together.
    plat::Transaction transaction(dbhouse->bdado);
    plat::Dataset& qupbd = *dbhouse->qupbd;
    qupbd.close();
    qupbd.execSql(u"delete from w_ysmxb "_s);
    plat::insertRows(dbhouse->bdado, u"w_ysmxb"_s, rows);
    transaction.commit();
    return received;
}
