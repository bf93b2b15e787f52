/*
 * Books and removes receipts and payments in dd_hkb and keeps each transport order's received and
 * outstanding amounts in step with them, on head (w_yshzb) and line (w_ysmxb) alike. Each public
 * booking or delete opens a plat::Transaction on the one server connection. It holds the order it
 * touches, checks the totals it would leave, writes, and commits last, so a throw skips the
 * commit. The helpers share the global datasets qins, qup, qcx and qsum, each closing one before
 * setting new SQL. The editor's save runs PlanEditorReceipts, then StoreEditorReceipts, then
 * SettleEditorOrders.
 */
#include "ledger.h"

#include "connection.h"
#include "dbware.h"
#include "dberror.h"
#include "docnumber.h"
#include "fieldtext.h"
#include "messages.h"
#include "inlist.h"
#include "batchwrite.h"
#include "rounding.h"
#include "valuecheck.h"

#include <QComboBox>
#include <QSet>

using namespace Qt::StringLiterals;

namespace ledger {
namespace {

// The bz that marks a row as a receipt; only rows carrying it are taken back off their order by
// the two deletes.
const QString ReceiptKind = u"应收款"_s;
// The bz of a payment; neither delete moves an order for such a row.
const QString PaymentKind = u"应付款"_s;

// Every transaction, key lock, backend check and batch write in this namespace goes through this
// one connection.
plat::Connection& server()
{
    return dbhouse->adoacccon;
}

// A receipt or payment under the window's number, or the next free one when another
// workstation stored that number meanwhile.
QString storeNumbered(const QString& proposed, const std::function<void(const QString&)>& store)
{
    // Only the first number drawn is the window's own proposal, and only when it is not empty;
    // every later draw comes from NextCWNumber.
    bool first = true;
    return StoreWithNewNumber(
        server(),
        [&] {
            const bool useProposed = first && !proposed.isEmpty();
            first = false;
            return useProposed ? proposed : NextCWNumber();
        },
        store);
}

void insertReceipt(const Receipt& r, const QString& zddh)
{
    // The amount is checked before any statement, so a refused receipt writes nothing.
    plat::requireAmount(r.hkje, u"收款金额"_s);
    plat::Dataset& qins = *dbhouse->qins;
    qins.close();
    qins.setSql(u"insert into dd_hkb(zddh,sgdh,qkdh,zy,hkje,djrq,czy,lxdh,khmc,bz,bzsm,khbh,skfs )"_s
                + u" values(:zddh,:sgdh,:qkdh,:zy,:hkje,:djrq,:czy,:lxdh,:khmc,:bz,:bzsm,:khbh,:skfs)"_s);
    // The number storeNumbered settled on, which may differ from r.zddh when that one was taken.
    qins.setText(u"zddh"_s, zddh);
    qins.setText(u"sgdh"_s, QString());
    qins.setText(u"qkdh"_s, r.qkdh);
    qins.setText(u"zy"_s, r.zy);
    qins.setNumber(u"hkje"_s, r.hkje);
    qins.setDate(u"djrq"_s, r.djrq);
    // Receipts record the operator's name; BookPayment records the operator's code.
    qins.setText(u"czy"_s, OperatorName);
    qins.setText(u"lxdh"_s, r.lxdh);
    qins.setText(u"khmc"_s, r.khmc);
    qins.setText(u"bz"_s, ReceiptKind);
    qins.setText(u"bzsm"_s, QString());
    qins.setText(u"khbh"_s, r.khbh);
    qins.setText(u"skfs"_s, r.skfs);
    qins.execSql();
}

// Runs one update of an order's two amounts, named as the statement names them, for the order djh;
// kindParam, when given, binds the line record kind.
void runOrderUpdate(const QString& sql, const QStringList& names, double received, double outstanding, const QString& djh,
                    const QString& kindParam = QString())
{
    plat::Dataset& qup = *dbhouse->qup;
    qup.close();
    qup.setSql(sql);
    qup.setNumber(names.at(0), received);
    qup.setNumber(names.at(1), outstanding);
    qup.setText(u"djh"_s, djh);
    // Only the line statements carry a kind parameter; the head statements bind just the two
    // amounts and djh.
    if (!kindParam.isEmpty())
        qup.setInteger(kindParam, LineRecordKind);
    qup.execSql();
}

// The head statements of the writers name their amounts t0/t1 or yskje/wskje.
QStringList headAmountNames(const QString& headSql)
{
    // Example: the head SQL of BookSingleReceipt contains :t0 and gets t0/t1; the head SQL of
    // DeleteFromReceivables uses :yskje and gets yskje/wskje.
    return headSql.contains(u":t0"_s) ? QStringList{u"t0"_s, u"t1"_s} : QStringList{u"yskje"_s, u"wskje"_s};
}

// The running totals of an order as the dialogs bound every amount: a booking that would leave
// more than that received or outstanding is refused, and its transaction stores nothing.
void requireOrderAmounts(const QString& djh, double received, double outstanding)
{
    plat::requireAmount(received, u"运输单“%1”的已收金额"_s.arg(djh));
    plat::requireAmount(outstanding, u"运输单“%1”的欠款金额"_s.arg(djh));
}

// The same for the totals a move left on head and line.
void requireMovedOrderAmounts(const QString& djh)
{
    plat::Dataset& qcx = *dbhouse->qcx;
    // Reads the totals back after a move, which only added deltas in SQL; every matching head row
    // and kind-1 line row is checked.
    for (const QString& sql : {u"select yskje,wskje from w_yshzb where djh= :djh "_s,
                               u"select yskje,wskje from w_ysmxb where djh= :djh and jldjlx= :t1 "_s}) {
        qcx.close();
        qcx.setSql(sql);
        qcx.setText(u"djh"_s, djh);
        if (sql.contains(u":t1"_s))
            qcx.setInteger(u"t1"_s, LineRecordKind);
        qcx.open();
        for (qcx.first(); !qcx.eof(); qcx.next())
            requireOrderAmounts(djh, qcx.asFloat(u"yskje"_s), qcx.asFloat(u"wskje"_s));
        qcx.close();
    }
}

// Sets head and line to absolute amounts.
void setOrder(const QString& headSql, const QString& djh, double yskje, double wskje)
{
    runOrderUpdate(headSql, headAmountNames(headSql), yskje, wskje, djh);
    runOrderUpdate(u"update w_ysmxb set yskje= :yskje,wskje= :wskje  where djh= :djh and jldjlx= :t1"_s,
                   {u"yskje"_s, u"wskje"_s}, yskje, wskje, djh, u"t1"_s);
}

// Moves head and line by the amounts.
void moveOrder(const QString& headSql, const QString& djh, double received, double outstanding)
{
    runOrderUpdate(headSql, headAmountNames(headSql), received, outstanding, djh);
    // The line gets the same deltas as the head, so both move together; negative amounts take
    // money back off, as DeleteFromLedger does.
    runOrderUpdate(u"update w_ysmxb set yskje=yskje+ :t0,wskje=wskje+ :t1  where djh= :djh and jldjlx= :t2"_s,
                   {u"t0"_s, u"t1"_s}, received, outstanding, djh, u"t2"_s);
}

struct LedgerRow {
    // False when no row has the iid; both deletes then return before using the other fields.
    bool found = false;
    QString qkdh;
    QString bz;
    double hkje = 0;
};

LedgerRow readRow(qint64 iid)
{
    plat::Dataset& qcx = *dbhouse->qcx;
    qcx.close();
    // A delete of the same row on another workstation is waited for (SQLite writers take turns
    // anyway): the row it removed is not taken off its order a second time.
    QString sql = u"select qkdh,bz,hkje from dd_hkb where iid= :iid "_s;
    if (server().backend() == plat::Backend::Postgres)
        sql += u"for update"_s;
    qcx.setSql(sql);
    qcx.setInteger(u"iid"_s, iid);
    qcx.open();
    LedgerRow row;
    row.found = !qcx.isEmpty();
    row.qkdh = qcx.text(u"qkdh"_s);
    row.bz = qcx.text(u"bz"_s);
    row.hkje = qcx.asFloat(u"hkje"_s);
    qcx.close();
    return row;
}

void deleteRow(qint64 iid)
{
    plat::Dataset& qup = *dbhouse->qup;
    qup.close();
    qup.setSql(u"delete from dd_hkb where iid= :iid "_s);
    qup.setInteger(u"iid"_s, iid);
    qup.execSql();
}

} // namespace

QStringList FixedSettlementMethods()
{
    return {u"现金"_s, u"打卡"_s, u"微信"_s, u"支付宝"_s};
}

QStringList StoredSettlementMethods()
{
    plat::Dataset& qcx = *dbhouse->qcx;
    qcx.close();
    // Only nr is read from the rows; ordering by nr gives the list in name order.
    qcx.setSql(u"select * from dd_fzb where bz= :bz order by nr "_s);
    qcx.setText(u"bz"_s, u"付款方式"_s);
    qcx.open();
    QStringList methods;
    for (qcx.first(); !qcx.eof(); qcx.next())
        methods << qcx.text(u"nr"_s);
    qcx.close();
    return methods;
}

void FillSettlementBox(QComboBox* box)
{
    const QStringList methods = StoredSettlementMethods();
    // The stored list alone fills the box. Setting the index replaces an editable box's text, and
    // index -1 (method absent) selects nothing, so the text is set once more afterwards.
    box->clear();
    box->addItems(methods);
    box->setEditText(u"现金"_s);
    box->setCurrentIndex(box->findText(u"现金"_s));
    if (box->isEditable())
        box->setEditText(u"现金"_s);
}

bool DeleteSettlementMethod(QWidget* parent, QComboBox* box)
{
    const QString method = box->currentText();
    if (method.isEmpty()) {
        plat::showInfo(parent, u"结算方式不能为空！"_s);
        return false;
    }
    if (!plat::askYesNo(parent, u"您确定要删除你选择的结算方式吗？"_s))
        return false;
    {
        // The transaction's scope closes before the refill, so the box is filled from the list
        // after the delete.
        plat::Transaction transaction(server());
        plat::Dataset& qup = *dbhouse->qup;
        qup.close();
        qup.setSql(u"delete from dd_fzb where bz= :bz and nr= :nr "_s);
        qup.setText(u"bz"_s, u"付款方式"_s);
        qup.setText(u"nr"_s, method);
        qup.execSql();
        transaction.commit();
    }
    FillSettlementBox(box);
    return true;
}

void HoldOrder(const QString& djh)
{
    // Table name and order number joined by a space form the key, so every holder of the same
    // order waits on the same key.
    server().lockKey(u"w_yshzb "_s + djh);
}

OrderMoney ReadOrderMoney(const QString& djh)
{
    plat::Dataset& qcx = *dbhouse->qcx;
    qcx.close();
    QString sql = u"select srje,yskje,wskje from w_yshzb where djh= :djh "_s;
    // PostgreSQL also locks the head row until the transaction ends; other backends read it
    // without a row lock.
    if (server().backend() == plat::Backend::Postgres)
        sql += u"for update"_s;
    qcx.setSql(sql);
    qcx.setText(u"djh"_s, djh);
    qcx.open();
    OrderMoney money;
    // With no head found the amounts are not meaningful; heldOrder refuses such an order.
    money.found = !qcx.isEmpty();
    money.srje = qcx.asFloat(u"srje"_s);
    money.yskje = qcx.asFloat(u"yskje"_s);
    money.wskje = qcx.asFloat(u"wskje"_s);
    qcx.close();
    return money;
}

namespace {

// The stored order a receipt settles, held until the booking ends.
OrderMoney heldOrder(const QString& djh)
{
    // The key is held before the read, so the amounts are those left by any booking or delete that
    // held the order first.
    HoldOrder(djh);
    const OrderMoney money = ReadOrderMoney(djh);
    if (!money.found)
        throw plat::UserError(u"没有运输单号为“%1”的运输单（可能刚被删除），不能收款！"_s.arg(djh));
    return money;
}

// The stored number of the order a clerk typed: the order stored under exactly that number, or
// else the one order whose number differs from it only in letter case.
QString storedOrderNumber(const QString& typed)
{
    plat::Dataset& qcx = *dbhouse->qcx;
    const auto numbers = [&](const QString& sql) {
        qcx.close();
        qcx.setSql(sql);
        qcx.setText(u"djh"_s, typed);
        qcx.open();
        QStringList found;
        // At most two numbers are read, enough to tell none, one and several apart.
        for (qcx.first(); !qcx.eof() && found.size() < 2; qcx.next())
            found << qcx.text(u"djh"_s);
        qcx.close();
        return found;
    };
    if (!numbers(u"select djh from w_yshzb where djh= :djh "_s).isEmpty())
        return typed;
    // Example: typed "ab12" with only "AB12" stored gives "AB12"; with "AB12" and "Ab12" both
    // stored the two matches refuse the receipt.
    const QStringList alike = numbers(u"select djh from w_yshzb where upper(djh)=upper(:djh) "_s);
    if (alike.size() != 1)
        throw plat::UserError(u"没有运输单号为“%1”的运输单，不能收款！"_s.arg(typed));
    return alike.first();
}

} // namespace

QString BookBatchReceipt(const Receipt& receipt, double listedOutstanding)
{
    plat::Transaction transaction(server());
    const OrderMoney money = heldOrder(receipt.qkdh);
    // Both sides are rounded to cents: stored 700.004 against listed 700.00 passes, 700.01 against
    // 700.00 refuses.
    if (RoundDecimals(money.wskje, 2) != RoundDecimals(listedOutstanding, 2))
        throw plat::UserError(u"运输单“%1”的欠款金额已在别处变动，请重新选择！"_s.arg(receipt.qkdh));
    Receipt r = receipt;
    // The receipt's amount becomes the listed outstanding amount, whatever the window held.
    r.hkje = listedOutstanding;
    // The order will end with its income srje received and nothing outstanding; that is checked
    // before the insert.
    requireOrderAmounts(r.qkdh, money.srje, 0);
    const QString zddh = storeNumbered(r.zddh, [&](const QString& number) { insertReceipt(r, number); });
    // Absolute amounts, not a move: the order ends at srje received and 0 outstanding whatever it
    // held.
    setOrder(u"update w_yshzb set yskje=:t0,wskje= :t1  where djh= :djh "_s, r.qkdh, money.srje, 0);
    transaction.commit();
    return zddh;
}

QString BookSingleReceipt(const Receipt& receipt)
{
    plat::Transaction transaction(server());
    Receipt r = receipt;
    // An empty qkdh books a receipt tied to no order and skips every order step.
    r.qkdh = r.qkdh.trimmed();
    if (!r.qkdh.isEmpty()) {
        r.qkdh = storedOrderNumber(r.qkdh);
        // Called for its lock and its refusal of a vanished order; the amounts are not needed
        // here.
        heldOrder(r.qkdh);
    }
    const QString zddh = storeNumbered(r.zddh, [&](const QString& number) { insertReceipt(r, number); });
    if (!r.qkdh.isEmpty()) {
        // Unrounded: a receipt of 250.4 adds 250.4 to yskje and takes 250.4 from wskje on head and
        // line.
        moveOrder(u"update w_yshzb set yskje=yskje+ :t0,wskje=wskje+ :t1  where djh= :djh "_s, r.qkdh, r.hkje,
                  -r.hkje);
        // Checked after the move because only the database holds the new totals; a throw here
        // skips the commit.
        requireMovedOrderAmounts(r.qkdh);
    }
    transaction.commit();
    return zddh;
}

QString BookCollection(const Receipt& receipt)
{
    plat::Transaction transaction(server());
    const OrderMoney money = heldOrder(receipt.qkdh);
    // Example: yskje 300, wskje 700 and hkje 250.4 give received round(550.4) = 550 and
    // outstanding round(449.6) = 450.
    const double received = RoundDecimals(money.yskje + receipt.hkje, 0);
    const double outstanding = RoundDecimals(money.wskje - receipt.hkje, 0);
    // Checked before the insert, so a refused collection stores no receipt.
    requireOrderAmounts(receipt.qkdh, received, outstanding);
    const QString zddh = storeNumbered(receipt.zddh, [&](const QString& number) { insertReceipt(receipt, number); });
    setOrder(u"update w_yshzb set yskje= :yskje,wskje= :wskje  where djh= :djh "_s, receipt.qkdh, received, outstanding);
    transaction.commit();
    return zddh;
}

QString BookPayment(const Payment& p)
{
    // Only the payment's own amount is checked; no order is read or changed.
    plat::requireAmount(p.hkje, u"支出金额"_s);
    plat::Transaction transaction(server());
    const QString zddh = storeNumbered(p.zddh, [&](const QString& number) {
        plat::Dataset& qins = *dbhouse->qins;
        qins.close();
        qins.setSql(u"insert into dd_hkb(zddh,sgdh,qkdh,zy,hkje,djrq,czy,lxdh,khmc,bz,bzsm,khbh,skfs,cphm,ysdjh )"_s
                    + u" values(:zddh,:sgdh,:qkdh,:zy,:hkje,:djrq,:czy,:lxdh,:khmc,:bz,:bzsm,:khbh,:skfs,:cphm,:ysdjh)"_s);
        qins.setText(u"zddh"_s, number);
        qins.setText(u"sgdh"_s, p.sgdh);
        qins.setText(u"qkdh"_s, p.qkdh);
        qins.setText(u"zy"_s, p.zy);
        qins.setNumber(u"hkje"_s, p.hkje);
        qins.setDate(u"djrq"_s, p.djrq);
        qins.setText(u"czy"_s, OperatorCode);
        qins.setText(u"lxdh"_s, QString());
        qins.setText(u"khmc"_s, p.khmc);
        qins.setText(u"bz"_s, PaymentKind);
        qins.setText(u"bzsm"_s, QString());
        qins.setText(u"khbh"_s, p.khmc);
        qins.setText(u"skfs"_s, p.skfs);
        qins.setText(u"cphm"_s, p.cphm);
        qins.setText(u"ysdjh"_s, p.qkdh);
        qins.execSql();
    });
    transaction.commit();
    return zddh;
}

void DeleteFromLedger(qint64 iid)
{
    plat::Transaction transaction(server());
    const LedgerRow row = readRow(iid);
    // A row already gone ends the call with nothing written and no commit.
    if (!row.found)
        return;
    // Only a receipt naming an order moves it, by the exact amount: a receipt of 250.4 lowers
    // yskje by 250.4 and raises wskje by 250.4.
    if (row.bz == ReceiptKind && !row.qkdh.isEmpty())
        moveOrder(u"update w_yshzb set yskje=yskje+ :t0,wskje=wskje+ :t1  where djh= :djh "_s, row.qkdh, -row.hkje,
                  row.hkje);
    // The order is moved before the row goes; both are committed together.
    deleteRow(iid);
    transaction.commit();
}

void DeleteFromReceivables(qint64 iid)
{
    plat::Transaction transaction(server());
    const LedgerRow row = readRow(iid);
    if (!row.found)
        return;
    if (row.bz == ReceiptKind) {
        // Rounded to whole units: a receipt of 250.4 moves its order by 250.
        const double amount = RoundDecimals(row.hkje, 0);
        moveOrder(u"update w_yshzb set yskje=yskje+ :yskje,wskje=wskje+ :wskje where djh= :djh "_s, row.qkdh,
                  -amount, amount);
    }
    deleteRow(iid);
    transaction.commit();
}

EditorPlan PlanEditorReceipts(const QList<EditorOrder>& orders)
{
    EditorPlan plan;
    plan.orders = orders;

    struct Booked {
        QString ownZddh;    // the first receipt with xh 1, by number
        double others = 0;  // every other receipt of the order
    };
    // Keyed by qkdh; an order with no stored receipts reads back a default entry: no own receipt,
    // others 0.
    QHash<QString, Booked> booked;
    QStringList stored;
    for (const EditorOrder& o : orders)
        if (o.stored)
            stored << o.djh;
    if (!stored.isEmpty()) {
        plat::Dataset& qcx = *dbhouse->qcx;
        qcx.close();
        // One statement for all stored orders. Rows arrive by zddh, so the lowest-numbered xh 1
        // receipt becomes the own receipt and any further xh 1 receipt counts among the others.
        qcx.setSql(u"select qkdh,zddh,xh,hkje from dd_hkb where qkdh in (%1) order by zddh "_s.arg(
            plat::listMarks(u"d"_s, stored.size())));
        plat::bindList(qcx, u"d"_s, stored);
        qcx.open();
        for (qcx.first(); !qcx.eof(); qcx.next()) {
            Booked& b = booked[qcx.text(u"qkdh"_s)];
            if (b.ownZddh.isEmpty() && !qcx.isNull(u"xh"_s) && qcx.asInteger(u"xh"_s) == 1)
                b.ownZddh = qcx.text(u"zddh"_s);
            else
                b.others += qcx.asFloat(u"hkje"_s);
        }
        qcx.close();
    }

    for (int i = 0; i < orders.size(); ++i) {
        const EditorOrder& o = orders.at(i);
        // A new order has no receipts yet; a nonzero received amount becomes an insert for its
        // index i.
        if (!o.stored) {
            if (o.received != 0)
                plan.inserts.append({i, o.received});
            continue;
        }
        const Booked b = booked.value(o.djh);
        // An unchanged amount only refreshes the customer on an existing own receipt; without one
        // the order gets nothing.
        if (o.loadedReceived && *o.loadedReceived == o.received) {
            if (!b.ownZddh.isEmpty())
                plan.updates.append({b.ownZddh, std::nullopt, o.khmc});
            continue;
        }
        // The own receipt carries what the other receipts do not; sums of many amounts leave
        // noise far below a cent, which must not become a receipt of its own.
        const double own = RoundDecimals(o.received - b.others, 6);
        // Example: received 500 against others 300.0000001 gives 199.9999999, rounded to 200;
        // received 300 against others 300.0000000001 rounds to 0, and no receipt is inserted.
        if (own < 0)
            throw plat::UserError(u"运输单“%1”的收款金额%2少于已在别处登记的收款%3，不能保存！"_s.arg(
                o.djh, plat::floatText(o.received), plat::floatText(RoundDecimals(b.others, 6))));
        // An existing own receipt is updated even to 0; a missing one is inserted only for a
        // nonzero amount.
        if (!b.ownZddh.isEmpty())
            plan.updates.append({b.ownZddh, own, o.khmc});
        else if (own != 0)
            plan.inserts.append({i, own});
    }
    return plan;
}

void SettleEditorOrders(const EditorPlan& plan)
{
    if (plan.orders.isEmpty())
        return;
    using plat::BatchType;

    // The own receipts that stay: customer always, amount where it changed.
    plat::BatchRows amountAndCustomer({{u"zddh"_s, BatchType::Text}, {u"hkje"_s, BatchType::Number}, {u"khmc"_s, BatchType::Text}});
    plat::BatchRows customerOnly({{u"zddh"_s, BatchType::Text}, {u"khmc"_s, BatchType::Text}});
    // Two batches because the rows carry different columns; a new amount is checked against the
    // bound before it is queued.
    for (const EditorPlan::OwnReceiptUpdate& u : plan.updates) {
        if (u.hkje) {
            plat::requireAmount(*u.hkje, u"收款金额"_s);
            amountAndCustomer.append({u.zddh, *u.hkje, u.khmc});
        } else
            customerOnly.append({u.zddh, u.khmc});
    }
    // Empty batches are skipped, so a save with no changed own receipts issues no update.
    if (!amountAndCustomer.isEmpty())
        plat::updateByKeys(server(), u"dd_hkb"_s, amountAndCustomer, {u"zddh"_s});
    if (!customerOnly.isEmpty())
        plat::updateByKeys(server(), u"dd_hkb"_s, customerOnly, {u"zddh"_s});

    // Every order from the sum of its receipts, head and line alike.
    QStringList numbers;
    for (const EditorOrder& o : plan.orders)
        numbers << o.djh;
    plat::Dataset& qsum = *dbhouse->qsum;
    qsum.close();
    // Sums every receipt of each order, new own receipts included, so StoreEditorReceipts must
    // have run before this.
    qsum.setSql(u"select qkdh,sum(hkje) as expr1001 from dd_hkb where qkdh in (%1) group by qkdh "_s.arg(
        plat::listMarks(u"d"_s, numbers.size())));
    plat::bindList(qsum, u"d"_s, numbers);
    qsum.open();
    QHash<QString, double> sums;
    for (qsum.first(); !qsum.eof(); qsum.next())
        sums.insert(qsum.text(u"qkdh"_s), qsum.asFloat(u"expr1001"_s));
    qsum.close();

    plat::BatchRows heads({{u"djh"_s, BatchType::Text}, {u"yskje"_s, BatchType::Number}, {u"wskje"_s, BatchType::Number}});
    plat::BatchRows lines({{u"djh"_s, BatchType::Text}, {u"jldjlx"_s, BatchType::Integer}, {u"yskje"_s, BatchType::Number},
                           {u"wskje"_s, BatchType::Number}});
    for (const EditorOrder& o : plan.orders) {
        // An order with no receipts is absent from sums and counts 0. Example: income 1200 and a
        // sum of 450.4 give received 450 and outstanding round(749.6) = 750.
        const double sum = sums.value(o.djh);
        const double received = RoundDecimals(sum, 0);
        const double outstanding = RoundDecimals(o.income - sum, 0);
        // Every order is checked before the head and line batches, so one out-of-bound order stops
        // the save before either batch is written.
        requireOrderAmounts(o.djh, received, outstanding);
        heads.append({o.djh, received, outstanding});
        lines.append({o.djh, LineRecordKind, received, outstanding});
    }
    plat::updateByKeys(server(), u"w_yshzb"_s, heads, {u"djh"_s});
    // Lines match on djh and jldjlx, so only each order's LineRecordKind line changes.
    plat::updateByKeys(server(), u"w_ysmxb"_s, lines, {u"djh"_s, u"jldjlx"_s});
}

void StoreEditorReceipts(const EditorPlan& plan, const QDate& djrq, const QStringList& numbers)
{
    if (plan.inserts.isEmpty())
        return;
    using plat::BatchType;
    plat::BatchRows rows({{u"zddh"_s, BatchType::Text}, {u"sgdh"_s, BatchType::Text}, {u"qkdh"_s, BatchType::Text},
                          {u"zy"_s, BatchType::Text}, {u"hkje"_s, BatchType::Number}, {u"djrq"_s, BatchType::Date},
                          {u"khmc"_s, BatchType::Text}, {u"lxdh"_s, BatchType::Text}, {u"bz"_s, BatchType::Text},
                          {u"czy"_s, BatchType::Text}, {u"bzsm"_s, BatchType::Text}, {u"khbh"_s, BatchType::Text},
                          {u"skfs"_s, BatchType::Text}, {u"xh"_s, BatchType::Integer}});
    for (int k = 0; k < plan.inserts.size(); ++k) {
        const EditorPlan::NewReceipt& n = plan.inserts.at(k);
        const EditorOrder& o = plan.orders.at(n.order);
        // Every amount is checked before insertRows, so one refused amount inserts none of the
        // rows.
        plat::requireAmount(n.hkje, u"收款金额"_s);
        // The k-th number goes to the k-th insert. khbh takes the order's plate cphm and skfs its
        // jzfs. xh 1 marks the row as the order's own receipt for later saves.
        rows.appendByName({{u"zddh"_s, numbers.at(k)},
                           {u"sgdh"_s, QString()},
                           {u"qkdh"_s, o.djh},
                           {u"zy"_s, u"运费收款"_s},
                           {u"hkje"_s, n.hkje},
                           {u"djrq"_s, djrq},
                           {u"khmc"_s, o.khmc},
                           {u"lxdh"_s, QString()},
                           {u"bz"_s, ReceiptKind},
                           {u"czy"_s, OperatorName},
                           {u"bzsm"_s, QString()},
                           {u"khbh"_s, o.cphm},
                           {u"skfs"_s, o.jzfs},
                           {u"xh"_s, 1}});
    }
    plat::insertRows(server(), u"dd_hkb"_s, rows);
}

} // namespace ledger
