// 加油管理: lets the clerk record a refuelling.
#include "xzcljy.h"

#include "boxbutton.h"
#include "cardbalance.h"
#include "checks.h"
#include "clock.h"
#include "contentkind.h"
#include "dbware.h"
#include "guard.h"
#include "keyfilter.h"
#include "lookup.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFormxzcljy::TFormxzcljy(QWidget* owner) : forms::EntryDialog(owner)
{
    setWindowTitle(u"加油管理"_s);
    // The labels give the meaning of Edit1 to Edit9 in order. Edit1 is the date, Edit2 the plate,
    // Edit3 the driver, Edit4 the card, Edit5 the card category, Edit6 the grade, Edit7 the
    // amount, Edit8 the litres and Edit9 the remark.
    static const char* const labels[] = {"加油日期", "车牌号", "司机姓名", "卡号", "卡类别",
                                         "加油规格", "加油金额", "加油升数", "备注说明"};
    auto* grid = new QGridLayout;
    for (int i = 0; i < 9; ++i) {
        auto* box = new QLineEdit(this);
        box->setObjectName(u"Edit%1"_s.arg(i + 1));
        box->setMinimumWidth(180);
        // Two columns of boxes.
        const int row = i / 2, column = (i % 2) * 2;
        grid->addWidget(new QLabel(QString::fromUtf8(labels[i]), this), row, column);
        grid->addWidget(box, row, column + 1);
    }
    // Only these five boxes are given a content kind. The date, category, grade and remark boxes
    // are left as created.
    for (const auto& [name, content] : {std::pair{u"Edit2", plat::ContentKind::Plate}, std::pair{u"Edit3", plat::ContentKind::Person},
                                        std::pair{u"Edit4", plat::ContentKind::CardNumber}, std::pair{u"Edit7", plat::ContentKind::Money},
                                        std::pair{u"Edit8", plat::ContentKind::Litres}})
        plat::setBoxContent(edit(QString::fromUtf16(name)), content);
    // After a date is picked, focus moves on to the plate box.
    forms::attachDatePicker(edit(u"Edit1"_s), u"BitBtn4"_s, [this] { edit(u"Edit2"_s)->setFocus(); });
    forms::attachBoxButton(edit(u"Edit2"_s), u"BitBtn5"_s, [this] { plat::guarded(this, [this] { BitBtn5Click(); }); });
    forms::attachBoxButton(edit(u"Edit3"_s), u"BitBtn6"_s, [this] { plat::guarded(this, [this] { BitBtn6Click(); }); });
    forms::attachBoxButton(edit(u"Edit4"_s), u"BitBtn7"_s, [this] { plat::guarded(this, [this] { BitBtn7Click(); }); });

    QPushButton* refill = makeButton(u"BitBtn1"_s, u"重填"_s);
    QPushButton* saveButton = makeButton(u"BitBtn2"_s, u"保存"_s);
    QPushButton* back = makeButton(u"BitBtn3"_s, u"返回"_s);
    connect(refill, &QPushButton::clicked, this, plat::guard(this, [this] { BitBtn1Click(); }));
    connect(saveButton, &QPushButton::clicked, this, [this] { plat::guarded(this, [this] { BitBtn2Click(); }); });
    connect(back, &QPushButton::clicked, this, &QDialog::close);

    installDecimalKeyFilter(edit(u"Edit7"_s));
    installDecimalKeyFilter(edit(u"Edit8"_s));
    finishLayout(grid, {refill, saveButton, back});
    // This runs after finishLayout, so the fixed size covers the boxes and the buttons.
    setFixedSize(sizeHint());
}

// The constructor does not call this, so the date box is empty until 重填 is pressed or a save has
// run.
void TFormxzcljy::BitBtn1Click()
{
    edit(u"Edit1"_s)->setText(plat::dateText(plat::today()));
    // The loop starts at 2, so Edit1 keeps the date just set.
    for (int i = 2; i <= 9; ++i)
        edit(u"Edit%1"_s.arg(i))->clear();
}

void TFormxzcljy::BitBtn5Click()
{
    VehicleSourceFlag = true;
    // The lookup opens with whatever the plate box already holds and returns only cphm. It is
    // limited to own vehicles.
    forms::LookupRequest request(forms::Lookup::Vehicle, edit(u"Edit2"_s)->text(), {u"cphm"_s});
    request.dataset = dbhouse->qty;
    request.ownVehicles = true;
    const forms::LookupResult picked = forms::runLookup(this, request);
    // Only a confirmed pick replaces the box, so cancelling keeps the text the clerk typed.
    if (picked.confirmed())
        edit(u"Edit2"_s)->setText(picked.value(u"cphm"_s));
}

void TFormxzcljy::BitBtn6Click()
{
    const forms::LookupResult picked = forms::runLookup(this, {forms::Lookup::Driver, edit(u"Edit3"_s)->text(), {u"sjxm"_s}});
    if (picked.confirmed()) {
        edit(u"Edit3"_s)->setText(picked.value(u"sjxm"_s));
        // Focus goes on to the card box, since that is the next lookup.
        edit(u"Edit4"_s)->setFocus();
    }
}

void TFormxzcljy::BitBtn7Click()
{
    const forms::LookupResult picked = forms::runLookup(this, {forms::Lookup::FuelCard, edit(u"Edit4"_s)->text(), {u"kh"_s, u"klb"_s}});
    if (picked.confirmed()) {
        edit(u"Edit4"_s)->setText(picked.value(u"kh"_s));
        // The card category box is filled from the same pick, so it matches the chosen card.
        edit(u"Edit5"_s)->setText(picked.value(u"klb"_s));
    }
}

void TFormxzcljy::BitBtn2Click()
{
    QLineEdit* day = edit(u"Edit1"_s);
    QLineEdit* plate = edit(u"Edit2"_s);
    QLineEdit* amount = edit(u"Edit7"_s);
    QLineEdit* litres = edit(u"Edit8"_s);
    // Only the date, plate and amount must be filled. The driver, card, category, grade and remark
    // may be saved empty.
    if (!forms::requireText(day, u"加油日期不能为空！"_s) || !forms::requireText(plate, u"车牌号不能为空！"_s)
        || !forms::requireText(amount, u"加油金额不能为空！"_s))
        return;
    // Empty litres become "0" before the number check. For example, a blank box turns into 0, and
    // jysl is 0.
    if (litres->text().isEmpty())
        litres->setText(u"0"_s);
    // The checks run in this order: date, then amount, then litres. The first one that fails stops
    // the save, and nothing is written.
    const std::optional<QDate> drq = forms::requireDate(day, u"加油日期不是有效的日期！"_s);
    if (!drq)
        return;
    const std::optional<double> jyje = forms::requireNumber(amount, u"加油金额不是有效的数值！"_s);
    if (!jyje)
        return;
    const std::optional<double> jysl = forms::requireNumber(litres, u"加油升数不是有效的数值！"_s);
    if (!jysl)
        return;

    // The values are passed in the order of the labels, with the parsed date, amount and litres in
    // place of their box texts.
    md::SaveRefuelling({*drq, plate->text(), edit(u"Edit3"_s)->text(), edit(u"Edit4"_s)->text(), edit(u"Edit5"_s)->text(),
                        edit(u"Edit6"_s)->text(), *jyje, *jysl, edit(u"Edit9"_s)->text()});

    // The refuelling list is refreshed before the boxes are cleared. The date then goes back to
    // today, ready for the next entry.
    dbhouse->qjycx->refresh();
    BitBtn1Click();
    focusFirstBox();
    plat::showInfo(this, u"加油保存成功！"_s);
}
