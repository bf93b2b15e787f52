// 新增付款: payments into the ledger, one after another.
#include "xzzc.h"

#include "boxbutton.h"
#include "checks.h"
#include "clock.h"
#include "contentkind.h"
#include "dbware.h"
#include "dczyxx.h"
#include "docnumber.h"
#include "fieldtext.h"
#include "ledger.h"
#include "likepattern.h"
#include "lookup.h"
#include "orderpick.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The hidden boxes are still created because ini and the save reach them by name through edit().
TFormxzzc::TFormxzzc(QWidget* owner) : forms::EntryDialog(owner)
{
    setObjectName(u"Formxzzc"_s);
    setWindowTitle(u"新增付款"_s);

    // The drawn payment number lives in this hidden, read-only box; ini draws a new one and the
    // save passes it as zddh.
    auto* number = forms::contentBox(this, u"edjh"_s, plat::ContentKind::Code);
    number->setReadOnly(true);
    number->hide();
    QLineEdit* summaryBox = forms::contentBox(this, u"Edit1"_s, plat::ContentKind::Note);
    QLineEdit* amount = forms::contentBox(this, u"Edit2"_s, plat::ContentKind::Money);
    QLineEdit* day = forms::contentBox(this, u"Edit3"_s, plat::ContentKind::Date);
    // The method box shows up to 18 entries when opened.
    ComboBox5 = NewSettlementMethodBox(this);
    ComboBox5->setMaxVisibleItems(18);
    plat::setBoxContent(ComboBox5, plat::ContentKind::Text);
    auto* manualLabel = new QLabel(u"手工单据号"_s, this);
    manualLabel->setObjectName(u"Label6"_s);
    QLineEdit* manual = forms::contentBox(this, u"Edit6"_s, plat::ContentKind::Code);
    // The manual number stays hidden; ini empties it, so the save passes whatever it holds as
    // sgdh, empty unless something else fills it.
    manualLabel->hide();
    manual->hide();

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(u"摘要"_s, this), 0, 0);
    grid->addWidget(summaryBox, 0, 1);
    QPushButton* pickSummary = makeButton(u"BitBtn4"_s, u"选择"_s, [this] { BitBtn4Click(); });
    grid->addWidget(pickSummary, 0, 2);
    grid->addWidget(new QLabel(u"支出金额"_s, this), 1, 0);
    grid->addWidget(amount, 1, 1);
    grid->addWidget(new QLabel(u"日期"_s, this), 2, 0);
    grid->addWidget(day, 2, 1);
    grid->addWidget(new QLabel(u"结账方式"_s, this), 3, 0);
    grid->addWidget(ComboBox5, 3, 1);
    grid->addWidget(manualLabel, 4, 0);
    grid->addWidget(manual, 4, 1);
    forms::attachDatePicker(day, u"BitBtn3"_s);

    auto* counterparty = new QGroupBox(u"对方名称或姓名（可不填）"_s, this);
    counterparty->setObjectName(u"GroupBox1"_s);
    QLineEdit* name = forms::contentBox(counterparty, u"Edit4"_s, plat::ContentKind::Name);
    auto* phoneLabel = new QLabel(u"联系电话"_s, counterparty);
    phoneLabel->setObjectName(u"Label7"_s);
    QLineEdit* phone = forms::contentBox(counterparty, u"Edit7"_s, plat::ContentKind::Phone);
    // The phone box is hidden, but pickCounterparty still writes the picked number into it; the
    // payment does not carry it.
    phoneLabel->hide();
    phone->hide();
    auto* counterpartyRow = new QHBoxLayout(counterparty);
    counterpartyRow->addWidget(new QLabel(u"对方名称"_s, counterparty));
    counterpartyRow->addWidget(name);
    counterpartyRow->addWidget(makeButton(u"BitBtn8"_s, u"维修厂"_s, [this] { BitBtn8Click(); }));
    counterpartyRow->addWidget(makeButton(u"BitBtn10"_s, u"配件供应商"_s, [this] { BitBtn10Click(); }));
    // The fleet and gas station buttons are built and hidden; their handlers are still wired to
    // them.
    for (QPushButton* hidden : {makeButton(u"BitBtn5"_s, u"外调车队"_s, [this] { BitBtn5Click(); }),
                                makeButton(u"BitBtn9"_s, u"加油站名称"_s, [this] { BitBtn9Click(); })}) {
        hidden->hide();
        counterpartyRow->addWidget(hidden);
    }
    counterpartyRow->addWidget(phoneLabel);
    counterpartyRow->addWidget(phone);

    QGroupBox* order = NewTransportOrderGroup(this, [this] { BitBtn11Click(); });
    // This relies on the order group holding a box named Edit8; the save and BitBtn11Click reach
    // the same box by that name.
    order->findChild<QLineEdit*>(u"Edit8"_s)->setMinimumWidth(140); // a whole transport order number

    auto* boxes = new QVBoxLayout;
    boxes->addLayout(grid);
    boxes->addWidget(counterparty);
    boxes->addWidget(order);
    boxes->addWidget(number);

    QPushButton* preview = makeButton(u"BitBtn6"_s, u"打印预览"_s);
    QPushButton* dropMethod = makeButton(u"BitBtn7"_s, u"删除结算方式"_s, [this] { BitBtn7Click(); });
    preview->hide();
    dropMethod->hide();
    QPushButton* save = makeButton(u"BitBtn1"_s, u"保存"_s, [this] { BitBtn1Click(); });
    QPushButton* back = makeButton(u"BitBtn2"_s, u"返回"_s, [this] { close(); });
    finishLayout(boxes, {preview, dropMethod, save, back});
    // The size is fixed after the hidden widgets are hidden, so they take no room.
    setFixedSize(sizeHint());
}

void TFormxzzc::ini()
{
    // A new payment number is drawn on each reset, before the boxes are cleared.
    edit(u"edjh"_s)->setText(NextCWNumber());
    // Edit3 is left out here because it is set to today's date below.
    for (const char* name : {"Edit1", "Edit2", "Edit4", "Edit6", "Edit7", "Edit5", "Edit8"})
        edit(QString::fromLatin1(name))->clear();
    edit(u"Edit3"_s)->setText(plat::dateText(plat::today()));
}

void TFormxzzc::BitBtn1Click()
{
    QLineEdit* summaryBox = edit(u"Edit1"_s);
    QLineEdit* day = edit(u"Edit3"_s);
    QLineEdit* amount = edit(u"Edit2"_s);
    // The checks run in the order summary, date, amount, method; the first empty one stops the
    // save.
    if (!forms::requireText(summaryBox, u"摘要不能为空！"_s) || !forms::requireText(day, u"登记日期不能为空！"_s)
        || !forms::requireText(amount, u"支出金额不能为空！"_s) || !forms::requireText(ComboBox5, u"结账方式不能为空！"_s))
        return;
    const std::optional<QDate> djrq = forms::requireDate(day, u"登记日期不是有效的日期！"_s);
    if (!djrq)
        return;
    const std::optional<double> hkje = forms::requireNumber(amount, u"支出金额不是有效的数值！"_s);
    if (!hkje)
        return;
    QLineEdit* name = edit(u"Edit4"_s);
    QLineEdit* orderNumber = edit(u"Edit8"_s);
    // The counterparty name is checked first, then the order number; either one being too long
    // stops the save before anything is booked.
    if (refuseOverlongName(name, u"对方名称"_s, name->text())
        || refuseOverlongName(orderNumber, u"运输单号"_s, orderNumber->text()))
        return;

    ledger::Payment payment;
    payment.zddh = edit(u"edjh"_s)->text();
    payment.sgdh = edit(u"Edit6"_s)->text();
    // The order number comes from Edit8 and the plate from Edit5, both filled by the transport
    // order lookup.
    payment.qkdh = orderNumber->text();
    payment.zy = summaryBox->text();
    payment.hkje = *hkje;
    payment.djrq = *djrq;
    payment.khmc = name->text();
    payment.skfs = ComboBox5->currentText();
    payment.cphm = edit(u"Edit5"_s)->text();
    ledger::BookPayment(payment);

    // After booking, FinishEntrySave gets the summary, a refresh of the payment list dataset
    // qzccx, and ini as the reset.
    FinishEntrySave(this, payment.zy, {[] { dbhouse->qzccx->refresh(); }}, [this] { ini(); });
}

void TFormxzzc::BitBtn4Click()
{
    summary::PickSummary(this, edit(u"Edit1"_s), summary::Match::Contains);
}

// Shared by the three counterparty lookups: the lookup starts from the text in Edit4, and on
// confirm the picked name and phone replace Edit4 and Edit7. A cancelled lookup leaves both boxes
// as they were.
void TFormxzzc::pickCounterparty(forms::Lookup lookup, const QString& nameField, const QString& phoneField)
{
    const forms::LookupResult picked = forms::runLookup(this, {lookup, edit(u"Edit4"_s)->text(), {nameField, phoneField}});
    if (!picked.confirmed())
        return;
    edit(u"Edit4"_s)->setText(picked.value(nameField));
    edit(u"Edit7"_s)->setText(picked.value(phoneField));
}

void TFormxzzc::BitBtn8Click()
{
    pickCounterparty(forms::Lookup::RepairShop, u"wxcmc"_s, u"lxdh"_s);
}

void TFormxzzc::BitBtn10Click()
{
    pickCounterparty(forms::Lookup::PartsSupplier, u"gysmc"_s, u"lxdh"_s);
}

void TFormxzzc::BitBtn9Click()
{
    pickCounterparty(forms::Lookup::GasStation, u"jyzmc"_s, u"lxdh"_s);
}

void TFormxzzc::BitBtn5Click()
{
    // The fleet of an external vehicle, found by plate or by fleet.
    VehicleSourceFlag = false;
    const QString typed = edit(u"Edit4"_s)->text();
    forms::LookupRequest request(forms::Lookup::Vehicle, typed, {u"sscd"_s});
    request.dataset = dbhouse->qty;
    request.ownVehicles = false;
    // External fleet vehicles by plate or by fleet, where the lookup's own search takes the plate.
    request.sql = u"select * from w_wdclxxb where cphm like :cphm or sscd like :sscd order by cphm "_s;
    // The same contains-pattern is bound to both parameters, so the typed text can match either a
    // plate or a fleet.
    request.params = {{u"cphm"_s, plat::likeContains(typed)}, {u"sscd"_s, plat::likeContains(typed)}};
    const forms::LookupResult picked = forms::runLookup(this, request);
    if (picked.confirmed())
        edit(u"Edit4"_s)->setText(picked.value(u"sscd"_s));
}

void TFormxzzc::BitBtn7Click()
{
    // Removing a settlement method goes through the ledger, using this dialog's method box.
    ledger::DeleteSettlementMethod(this, ComboBox5);
}

void TFormxzzc::BitBtn11Click()
{
    // The lookup fills Edit5 with the plate and Edit8 with the order number.
    PickTransportOrder(this, edit(u"Edit5"_s), edit(u"Edit8"_s));
}
