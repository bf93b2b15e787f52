// 新增应收款: a collection against one transport order, opened from the receivables window.
#include "xzysk.h"

#include "boxbutton.h"
#include "checks.h"
#include "clock.h"
#include "contentkind.h"
#include "dataset.h"
#include "dberror.h"
#include "dbware.h"
#include "dczyxx.h"
#include "docnumber.h"
#include "fieldtext.h"
#include "guard.h"
#include "ledger.h"
#include "messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A content box made read only or editable in one call.
QLineEdit* box(QWidget* parent, const QString& name, plat::ContentKind content, bool readOnly)
{
    QLineEdit* e = forms::contentBox(parent, name, content);
    e->setReadOnly(readOnly);
    return e;
}

// A box with its button on its right, as one cell of the grid.
QWidget* withButton(QWidget* parent, QWidget* box, QPushButton* button)
{
    // Zero margins keep the box inside the cell aligned with the plain boxes in the other rows.
    auto* cell = new QWidget(parent);
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(box, 1);
    row->addWidget(button);
    return cell;
}

} // namespace

TFormxzysk::TFormxzysk(QWidget* owner) : forms::EntryDialog(owner)
{
    setObjectName(u"Formxzysk"_s);
    setWindowTitle(u"新增应收款"_s);

    // The order as the receivables list showed it: read only.
    auto* order = new QGroupBox(this);
    // All order boxes are read only; fillFromOrder fills them from the row chosen in the
    // receivables window.
    Edit1 = box(order, u"Edit1"_s, plat::ContentKind::Code, true);
    Edit12 = box(order, u"Edit12"_s, plat::ContentKind::Money, true);
    Edit4 = box(order, u"Edit4"_s, plat::ContentKind::Money, true);
    Edit5 = box(order, u"Edit5"_s, plat::ContentKind::Money, true);
    Edit2 = box(order, u"Edit2"_s, plat::ContentKind::Name, true);
    Edit3 = box(order, u"Edit3"_s, plat::ContentKind::Plate, true);
    auto* orderGrid = new QGridLayout(order);
    const QList<QPair<QString, QLineEdit*>> orderBoxes = {{u"运输单号"_s, Edit1}, {u"总运输金额"_s, Edit12},
                                                          {u"本单据总欠款"_s, Edit4}, {u"本单已还款"_s, Edit5},
                                                          {u"客户名称"_s, Edit2}, {u"车牌号码"_s, Edit3}};
    for (int i = 0; i < orderBoxes.size(); ++i) {
        // Two label and box pairs go on each row: the row is i / 2, the label column is (i % 2) *
        // 2, and the box column is one further. For example, i = 3 (本单已还款) lands in row 1, with
        // its label in column 2 and its box in column 3.
        orderGrid->addWidget(new QLabel(orderBoxes.at(i).first, order), i / 2, (i % 2) * 2);
        orderGrid->addWidget(orderBoxes.at(i).second, i / 2, (i % 2) * 2 + 1);
    }

    // The number box is read only; fillFromOrder draws the number, and after a save it shows the
    // number BookCollection returns.
    Edit6 = box(this, u"Edit6"_s, plat::ContentKind::Code, true);
    ComboBox5 = new QComboBox(this);
    ComboBox5->setObjectName(u"ComboBox5"_s);
    ComboBox5->setEditable(true);
    plat::setBoxContent(ComboBox5, plat::ContentKind::Text);
    Edit9 = box(this, u"Edit9"_s, plat::ContentKind::Money, false);
    Edit8 = box(this, u"Edit8"_s, plat::ContentKind::Note, false);
    // The summary is limited to 255 characters.
    Edit8->setMaxLength(255);
    Edit10 = box(this, u"Edit10"_s, plat::ContentKind::Date, false);
    forms::attachDatePicker(Edit10, u"BitBtn1"_s);

    auto* entry = new QGridLayout;
    entry->addWidget(new QLabel(u"自动单号"_s, this), 0, 0);
    entry->addWidget(Edit6, 0, 1);
    entry->addWidget(new QLabel(u"结算方式"_s, this), 1, 0);
    entry->addWidget(ComboBox5, 1, 1);
    entry->addWidget(new QLabel(u"本次收款金额"_s, this), 2, 0);
    entry->addWidget(withButton(this, Edit9, makeButton(u"BitBtn2"_s, u"结清"_s, [this] { BitBtn2Click(); })), 2, 1);
    entry->addWidget(new QLabel(u"收款摘要"_s, this), 3, 0);
    entry->addWidget(withButton(this, Edit8, makeButton(u"BitBtn4"_s, u"选择"_s, [this] { BitBtn4Click(); })), 3, 1);
    entry->addWidget(new QLabel(u"登记日期"_s, this), 4, 0);
    entry->addWidget(Edit10, 4, 1);

    auto* boxes = new QVBoxLayout;
    boxes->addWidget(order);
    boxes->addLayout(entry);
    QPushButton* save = makeButton(u"spSkinButton1"_s, u"保存"_s, [this] { spSkinButton1Click(); });
    QPushButton* back = makeButton(u"spSkinButton2"_s, u"返回"_s);
    // 返回 rejects while a successful save accepts, so the opener can tell the two outcomes apart by
    // the dialog's result.
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    finishLayout(boxes, {save, back});
}

void TFormxzysk::showEvent(QShowEvent* event)
{
    forms::EntryDialog::showEvent(event);
    // The settlement methods are loaded each time the dialog is shown, inside plat::guarded.
    plat::guarded(this, [this] { ledger::FillSettlementBox(ComboBox5); });
}

void TFormxzysk::fillFromOrder(const plat::Dataset& order)
{
    Edit1->setText(order.text(u"djh"_s));
    Edit2->setText(order.text(u"khmc"_s));
    Edit3->setText(order.text(u"cphm"_s));
    plat::setBoxNumber(Edit4, order.asFloat(u"wskje"_s));
    plat::setBoxNumber(Edit5, order.asFloat(u"yskje"_s));
    plat::setBoxNumber(Edit12, order.asFloat(u"srje"_s));
    // A fresh receipt number is drawn on each fill.
    Edit6->setText(NextCWNumber());
    Edit9->clear();
    Edit8->clear();
    Edit10->setText(plat::dateText(plat::today()));
}

void TFormxzysk::BitBtn2Click()
{
    // 结清 copies the outstanding amount's text unchanged, so a box showing 1250.00 makes the amount
    // 1250.00.
    Edit9->setText(Edit4->text());
}

void TFormxzysk::BitBtn4Click()
{
    summary::PickSummary(this, Edit8, summary::Match::Prefix);
}

void TFormxzysk::spSkinButton1Click()
{
    // The checks run in the order order number, customer, method, amount, date; the first empty
    // box stops the save.
    if (!forms::requireText(Edit1, u"运输单号不能为空！"_s) || !forms::requireText(Edit2, u"客户名称不能为空！"_s)
        || !forms::requireText(ComboBox5, u"结算方式不能为空！"_s) || !forms::requireText(Edit9, u"本次收金额不能为空！"_s)
        || !forms::requireText(Edit10, u"登记日期不能为空！"_s))
        return;
    // An empty order total is shown as 0.
    for (QLineEdit* total : {Edit4, Edit5})
        if (total->text().isEmpty())
            total->setText(u"0"_s);
    const std::optional<double> amount = forms::requireNumber(Edit9, u"本次收款金额不是有效的数值！"_s);
    if (!amount)
        return;
    const std::optional<QDate> day = forms::requireDate(Edit10, u"登记日期不是有效的日期！"_s);
    if (!day)
        return;

    ledger::Receipt receipt;
    receipt.zddh = Edit6->text();
    receipt.qkdh = Edit1->text();
    receipt.zy = Edit8->text();
    receipt.hkje = *amount;
    receipt.djrq = *day;
    receipt.khmc = Edit2->text();
    receipt.khbh = Edit3->text();
    receipt.skfs = ComboBox5->currentText();
    receipt.lxdh = Edit1->text();
    // The box then shows the number the collection was actually booked under.
    Edit6->setText(ledger::BookCollection(receipt));

    // The summary is learned only after the booking has returned.
    summary::LearnSummary(receipt.zy);
    try {
        dbhouse->qskmx->refresh();
    } catch (const plat::DbError&) {
        // The receivables window reads the order's receipts again when the dialog closes.
    }
    plat::showInfo(this, u"数据保存成功！"_s);
    // Accept is reached even when the refresh above failed, because the collection is already
    // booked by then.
    accept();
}
