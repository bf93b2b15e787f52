/*
 * Shared pieces of the finance entry dialogs: an order lookup on the shared qty dataset, the
 * transport-order group, the settlement-method box, and the common end of a save. PickOrders runs
 * any statement and hands the confirmed picker on. PickOrderByPlateOrNumber narrows that to
 * w_yshzb by plate or number, and PickTransportOrder copies the chosen row into two boxes.
 * FinishEntrySave runs after a commit: it remembers the summary, refreshes the list, resets the
 * dialog and then shows the message.
 */
#include "orderpick.h"

#include "boxbutton.h"
#include "contentkind.h"
#include "dberror.h"
#include "dbware.h"
#include "dcysxx.h"
#include "dczyxx.h"
#include "entrydialog.h"
#include "guard.h"
#include "ledger.h"
#include "likepattern.h"
#include "lookupcall.h"
#include "messages.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

void PickOrders(QWidget* owner, const QString& sql, const std::function<void(plat::Dataset& qty)>& bind,
                const std::function<void(const TFormdcysxx& picker)>& confirmed)
{
    plat::Dataset& qty = *dbhouse->qty;
    // picker is declared after this guard, so it is destroyed first and qty stays open while it
    // reads. The guard then closes qty on every exit, including the empty-result return and any
    // throw from bind, open or exec.
    const auto closeOrders = qScopeGuard([&qty] { qty.close(); });
    qty.close();
    qty.setSql(sql);
    bind(qty);
    qty.open();
    if (qty.isEmpty()) {
        plat::showInfo(owner, u"没有查询到您需要的记录！"_s);
        return;
    }
    TFormdcysxx picker(owner, &qty);
    if (picker.exec() == TFormdcysxx::Confirmed)
        confirmed(picker);
}

void PickOrderByPlateOrNumber(QWidget* owner, const QString& pattern,
                              const std::function<void(const plat::Dataset& order)>& take)
{
    PickOrders(
        owner, u"select * from w_yshzb where cphm like :cphm or  djh like :djh order by cphm "_s,
        [&](plat::Dataset& qty) {
            qty.setText(u"cphm"_s, pattern);
            // One pattern fills both parameters, so a row matches when either its plate or its
            // number does.
            qty.setText(u"djh"_s, pattern);
        },
        [&](const TFormdcysxx& picker) {
            const plat::Dataset& orders = picker.orders();
            if (!orders.isEmpty() && orders.recNo() >= 0)
                take(orders);
        });
}

void PickTransportOrder(QWidget* owner, QLineEdit* plate, QLineEdit* orderNumber)
{
    PickOrderByPlateOrNumber(owner, plat::likeContains(plate->text()), [&](const plat::Dataset& order) {
        plate->setText(order.text(u"cphm"_s));
        orderNumber->setText(order.text(u"djh"_s));
    });
}

QGroupBox* NewTransportOrderGroup(QWidget* dialog, std::function<void()> pick)
{
    auto* order = new QGroupBox(u"车牌号码(可不填)"_s, dialog);
    order->setObjectName(u"GroupBox2"_s);
    QLineEdit* plate = forms::contentBox(order, u"Edit5"_s, plat::ContentKind::Plate);
    QLineEdit* orderNumber = forms::contentBox(order, u"Edit8"_s, plat::ContentKind::Code);
    forms::attachBoxButton(plate, u"BitBtn11"_s, [dialog, pick = std::move(pick)] { plat::guarded(dialog, pick); });
    auto* orderRow = new QHBoxLayout(order);
    orderRow->addWidget(new QLabel(u"车牌号码"_s, order));
    orderRow->addWidget(plate);
    orderRow->addWidget(new QLabel(u"运输单号"_s, order));
    orderRow->addWidget(orderNumber);
    return order;
}

QComboBox* NewSettlementMethodBox(QWidget* dialog)
{
    auto* box = new QComboBox(dialog);
    box->setObjectName(u"ComboBox5"_s);
    box->setEditable(true); // a method not in the list may be typed
    box->addItems(ledger::FixedSettlementMethods());
    // Adding items to an empty box makes the first one current; index -1 and clearing the text
    // leave nothing chosen.
    box->setCurrentIndex(-1);
    box->clearEditText();
    return box;
}

void FinishEntrySave(forms::EntryDialog* dialog, const QString& zy, const EntrySaveEnd& end,
                     const std::function<void()>& reset)
{
    summary::LearnSummary(zy);
    if (end.refresh) {
        try {
            end.refresh();
        } catch (const plat::DbError&) {
            // The entry is stored; a list that did not reopen shows it at its next query.
        } catch (...) {
            // DbError is caught first, so it is always dropped; any other exception is dropped
            // only with Any, and otherwise reset and the success message are skipped.
            if (end.dropped != DroppedRefreshErrors::Any)
                throw;
        }
    }
    reset();
    if (end.focusFirstBox)
        dialog->focusFirstBox();
    plat::showInfo(dialog, u"数据保存成功！"_s);
}
