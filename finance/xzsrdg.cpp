// 新增收入(关联单个运输单号): one receipt of any amount against one order.
#include "xzsrdg.h"

#include "boxbutton.h"
#include "contentkind.h"
#include "dataset.h"
#include "fieldtext.h"
#include "guard.h"
#include "ledger.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

// Only the three order boxes belong to this dialog; the summary, amount, method, date and number
// boxes and the buttons come from ReceiptEntry.
TFormxzsrdg::TFormxzsrdg(QWidget* parent) : ReceiptEntry(parent)
{
    setObjectName(u"Formxzsrdg"_s);
    setWindowTitle(u"新增收入(关联单个运输单号)"_s);

    auto* orderGroup = new QGroupBox(u"客户名称"_s, this);
    Edit4 = new QLineEdit(orderGroup);
    Edit4->setObjectName(u"Edit4"_s);
    Edit7 = new QLineEdit(orderGroup);
    Edit7->setObjectName(u"Edit7"_s);
    Edit5 = new QLineEdit(orderGroup);
    Edit5->setObjectName(u"Edit5"_s);
    // The >>> button searches with whatever is typed in the 客户名称 box, and the pick then fills that
    // box with the order's customer name.
    forms::attachBoxButton(Edit4, u"BitBtn5"_s, [this] { plat::guarded(this, [this] { BitBtn5Click(); }); });
    auto* orderBoxes = new QGridLayout(orderGroup);
    orderBoxes->addWidget(new QLabel(u"客户名称"_s, orderGroup), 0, 0);
    orderBoxes->addWidget(Edit4, 0, 1, 1, 3);
    orderBoxes->addWidget(new QLabel(u"车牌号码"_s, orderGroup), 1, 0);
    orderBoxes->addWidget(Edit7, 1, 1);
    orderBoxes->addWidget(new QLabel(u"运输单号"_s, orderGroup), 1, 2);
    orderBoxes->addWidget(Edit5, 1, 3);

    auto* summaryRow = new QHBoxLayout;
    summaryRow->addWidget(Edit1);
    summaryRow->addWidget(BitBtn4);
    auto* boxes = new QGridLayout;
    boxes->addWidget(orderGroup, 0, 0, 1, 2);
    boxes->addWidget(new QLabel(u"摘要"_s, this), 1, 0);
    boxes->addLayout(summaryRow, 1, 1);
    boxes->addWidget(new QLabel(u"收入金额"_s, this), 2, 0);
    boxes->addWidget(Edit2, 2, 1);
    boxes->addWidget(new QLabel(u"结账方式"_s, this), 3, 0);
    boxes->addWidget(ComboBox5, 3, 1);
    boxes->addWidget(new QLabel(u"登记日期"_s, this), 4, 0);
    boxes->addWidget(Edit3, 4, 1);
    boxes->addWidget(manualNumber, 5, 0, 1, 2);
    // A minimum width of 160 is raised to, never lowered, so a box that was already wider keeps
    // its width.
    for (QLineEdit* box : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit7})
        box->setMinimumWidth(std::max(box->minimumWidth(), 160));

    connect(BitBtn1, &QPushButton::clicked, this, [this] { plat::guarded(this, [this] { BitBtn1Click(); }); });
    finishLayout(boxes, {BitBtn7, BitBtn1, BitBtn2});
    // The size is fixed to the layout's natural size after all boxes are placed.
    setFixedSize(sizeHint());
}

void TFormxzsrdg::ini()
{
    // The order boxes are emptied as well, so the next receipt does not reuse the previous order.
    resetCommon();
    Edit4->clear();
    Edit5->clear();
    Edit7->clear();
}

void TFormxzsrdg::BitBtn5Click()
{
    pickOrderByPlateOrNumber(Edit4->text(), [this](const plat::Dataset& order) {
        Edit4->setText(order.text(u"khmc"_s));
        Edit7->setText(order.text(u"cphm"_s));
        Edit5->setText(order.text(u"djh"_s));
        // The amount starts at the order's outstanding amount, and the clerk may change it. For
        // example, for an order owing 800, typing 500 books 500.
        plat::setBoxNumber(Edit2, order.asFloat(u"wskje"_s));
    });
}

void TFormxzsrdg::BitBtn1Click()
{
    const std::optional<Typed> typed = readTyped();
    if (!typed)
        return;
    ledger::Receipt receipt;
    // The receipt number is the one ReceiptEntry shows in edjh.
    receipt.zddh = edjh->text();
    // If no order was picked, 运输单号 is empty and the receipt names no order.
    receipt.qkdh = Edit5->text();
    receipt.zy = typed->zy;
    receipt.hkje = typed->amount;
    receipt.djrq = typed->djrq;
    receipt.khmc = Edit4->text();
    receipt.khbh = Edit7->text();
    receipt.skfs = ComboBox5->currentText();
    // The order named in 运输单号 moves, whether or not its plate was filled in.
    ledger::BookSingleReceipt(receipt);
    finishSave(typed->zy, [this] { ini(); });
}
