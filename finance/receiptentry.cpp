/*
 * Builds the boxes and buttons that both receipt windows share, and the steps their saves share.
 * readTyped checks and converts the boxes, and resetCommon prepares the next receipt. finishSave
 * ends a save through FinishEntrySave with the refresh set by setAfterSave, and
 * pickOrderByPlateOrNumber wraps the text as a contains pattern. BitBtn1 (保存) gets no handler in
 * this constructor.
 */
#include "receiptentry.h"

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
#include "orderpick.h"
#include "querysupport.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

ReceiptEntry::ReceiptEntry(QWidget* owner) : forms::EntryDialog(owner)
{
    edjh = forms::lineBox(this, u"edjh"_s, forms::LayoutWidth);
    edjh->setReadOnly(true);
    // Hidden and read-only, it holds the number that resetCommon draws.
    edjh->hide();
    Edit1 = forms::lineBox(this, u"Edit1"_s, forms::LayoutWidth);
    Edit2 = forms::contentBox(this, u"Edit2"_s, plat::ContentKind::Money);
    Edit3 = forms::lineBox(this, u"Edit3"_s, forms::LayoutWidth);
    forms::attachDatePicker(Edit3, u"BitBtn3"_s);

    ComboBox5 = NewSettlementMethodBox(this);

    manualNumber = new QWidget(this);
    auto* manualRow = new QHBoxLayout(manualNumber);
    manualRow->setContentsMargins(0, 0, 0, 0);
    Edit6 = forms::lineBox(manualNumber, u"Edit6"_s, forms::LayoutWidth);
    manualRow->addWidget(new QLabel(u"手工单据号"_s, manualNumber));
    manualRow->addWidget(Edit6);
    manualRow->addWidget(new QLabel(u"(可以直接输入)"_s, manualNumber));
    // The group is built hidden; Edit6 inside it is still emptied by each resetCommon.
    manualNumber->hide();

    BitBtn1 = makeButton(u"BitBtn1"_s, u"保存"_s);
    BitBtn2 = makeButton(u"BitBtn2"_s, u"返回"_s, [this] { close(); });
    BitBtn4 = makeButton(u"BitBtn4"_s, u"选择"_s, [this] { BitBtn4Click(); });
    BitBtn7 = makeButton(u"BitBtn7"_s, u"删除结算方式"_s, [this] { BitBtn7Click(); });
    BitBtn7->hide();
}

void ReceiptEntry::BitBtn4Click()
{
    summary::PickSummary(this, Edit1, summary::Match::Contains);
}

void ReceiptEntry::BitBtn7Click()
{
    ledger::DeleteSettlementMethod(this, ComboBox5);
}

std::optional<ReceiptEntry::Typed> ReceiptEntry::readTyped()
{
    // The || chain stops at the first empty box, so the clerk hears of one missing value at a
    // time; conversion starts only once all three are filled.
    if (!forms::requireText(Edit1, u"摘要不能为空！"_s) || !forms::requireText(Edit3, u"登记日期不能为空！"_s)
        || !forms::requireText(Edit2, u"收入金额不能为空！"_s))
        return std::nullopt;
    const std::optional<QDate> djrq = forms::requireDate(Edit3, u"登记日期不是有效的日期！"_s);
    if (!djrq)
        return std::nullopt;
    const std::optional<double> amount = forms::requireNumber(Edit2, u"收入金额不是有效的数值！"_s);
    if (!amount)
        return std::nullopt;
    return Typed{Edit1->text(), *djrq, *amount};
}

void ReceiptEntry::resetCommon()
{
    edjh->setText(NextCWNumber());
    Edit1->clear();
    Edit2->clear();
    Edit3->setText(plat::dateText(plat::today()));
    Edit6->clear();
}

void ReceiptEntry::finishSave(const QString& zy, const std::function<void()>& reset)
{
    // Refresh errors of any kind are dropped and the focus is not moved; an unset m_afterSave is
    // empty and skipped.
    FinishEntrySave(this, zy, {m_afterSave, DroppedRefreshErrors::Any, false}, reset);
}

void ReceiptEntry::pickOrderByPlateOrNumber(const QString& text, const std::function<void(const plat::Dataset&)>& take)
{
    PickOrderByPlateOrNumber(this, plat::likeContains(text), take);
}
