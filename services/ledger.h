#pragma once
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QComboBox;
class QWidget;

// The receipt and payment ledger dd_hkb and the money rule of transport orders: a head's
// received amount is what its receipts add up to, outstanding is income minus received, and
// the order's line carries the same two amounts as its head. Every window that books or
// removes money goes through one operation here, each moving the order in its own way; each
// operation is one transaction (a savepoint inside the caller's transaction, when there is one).
// A booking keeps the bound of the money boxes (plat::MaxAmount) on its amount and on the
// order's received and outstanding totals it leaves; one that would not is refused
// (plat::UserError) and stores nothing.
namespace ledger {

// w_ysmxb.jldjlx of a stored transport line: the line the ledger keeps in step with its head.
inline constexpr int LineRecordKind = 1;

// The settlement methods the entry dialogs start with.
QStringList FixedSettlementMethods();
// The list "付款方式" of dd_fzb, by name.
QStringList StoredSettlementMethods();
// Replaces the box's items with the stored list and shows "现金".
void FillSettlementBox(QComboBox* box);
// The hidden "删除结算方式" button: removes the method shown in the box from the stored list
// after asking, and refills the box. False when nothing was removed (empty box, No).
bool DeleteSettlementMethod(QWidget* parent, QComboBox* box);

// A receipt as the receipt windows book it.
struct Receipt {
    QString zddh; // the number the window shows; a number taken meanwhile gives way to the next
    QString qkdh; // the order it settles; may be empty
    QString zy;
    double hkje = 0;
    QDate djrq;
    QString khmc;
    QString khbh; // the order's plate
    QString skfs;
    QString lxdh; // empty, but the order number in the receivables collection
};

// A payment as the payment window books it.
struct Payment {
    QString zddh;
    QString sgdh;
    QString qkdh; // also written as ysdjh
    QString zy;
    double hkje = 0;
    QDate djrq;
    QString khmc; // also written as khbh
    QString skfs;
    QString cphm;
};

// Each returns the receipt number that was stored.
// A receipt that names an order no longer stored (deleted meanwhile elsewhere) is refused with
// a message (plat::UserError): the ledger holds no receipt without its order.
// Batch receipt: the order was listed with outstanding amount listedOutstanding; the receipt
// is that amount and the order becomes fully received. An order whose outstanding amount
// changed since it was listed refuses the batch with a message (plat::UserError).
QString BookBatchReceipt(const Receipt& receipt, double listedOutstanding);
// Single-order receipt: the order named by qkdh (when filled) moves by the amount, unrounded.
// qkdh is taken as typed without surrounding spaces: the order stored under exactly that
// number, or else the one order whose number differs only in letter case, on which the receipt
// is booked; none, or several such, is refused with a message.
QString BookSingleReceipt(const Receipt& receipt);
// Receivables collection: the order's received and outstanding amounts, as stored now, move by
// the amount and are rounded to whole units.
QString BookCollection(const Receipt& receipt);
// A payment never moves an order.
QString BookPayment(const Payment& payment);

// Finance ledger window: removes the row; a receipt that names an order is taken back off it
// first, by its exact amount. A row removed meanwhile elsewhere changes nothing.
void DeleteFromLedger(qint64 iid);
// Transport receivables window: removes the row; a receipt is taken back off the order it
// names by its amount rounded to whole units.
void DeleteFromReceivables(qint64 iid);

// Holds the transport order for the rest of the transaction: every booking of a receipt that
// names the order, and the order's delete, take turns on it, so no receipt is ever booked on an
// order deleted meanwhile.
void HoldOrder(const QString& djh);

// The order's two amounts as stored now (read for update on PostgreSQL).
struct OrderMoney {
    bool found = false;
    double srje = 0;
    double yskje = 0;
    double wskje = 0;
};
OrderMoney ReadOrderMoney(const QString& djh);

// ---- the transport order editor's save ----

// One order of a save, as the editor's buffer holds it.
struct EditorOrder {
    QString djh;      // the order number it is stored under
    bool stored = false; // the order existed before this save
    std::optional<double> loadedReceived; // 收款金额 as 修改 loaded it (stored orders)
    double received = 0; // 收款金额 now
    double income = 0;   // zsrje
    QString khmc;
    QString cphm;
    QString jzfs;
};

// What the save will do to the ledger, decided before its first write.
struct EditorPlan {
    struct OwnReceiptUpdate {
        QString zddh;
        std::optional<double> hkje; // unset: the amount stays
        QString khmc;
    };
    struct NewReceipt {
        int order = 0; // index into orders
        double hkje = 0;
    };
    QList<EditorOrder> orders;
    QList<OwnReceiptUpdate> updates;
    QList<NewReceipt> inserts;
};

// Reads the receipts of the stored orders (one statement) and decides each order's own receipt
// (xh 1): an unchanged received amount books nothing; a changed one books the difference against
// the order's other receipts; a new order books its received amount. A received amount below
// the receipts booked elsewhere refuses the save (plat::UserError) before anything is written.
// Runs inside the save's transaction.
EditorPlan PlanEditorReceipts(const QList<EditorOrder>& orders);
// Writes the plan once the orders and their new own receipts are stored (the caller stores the
// new receipts with StoreEditorReceipts): the changed own receipts, then every order's head and
// line recomputed from the sum of its receipts, rounded to whole units. A fixed number of
// statements whatever the number of orders.
void SettleEditorOrders(const EditorPlan& plan);
// Stores the plan's new own receipts under the numbers given, one per insert, with no numbering
// retry of its own: for a save that stores them inside its own (StoreWithNewNumbers), with
// the orders they belong to, before SettleEditorOrders.
void StoreEditorReceipts(const EditorPlan& plan, const QDate& djrq, const QStringList& numbers);

} // namespace ledger
