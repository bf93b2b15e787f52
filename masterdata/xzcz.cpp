// 充值管理: lets the clerk load money onto a fuel card.
#include "xzcz.h"

#include "cardbalance.h"
#include "checks.h"
#include "clock.h"
#include "contentkind.h"
#include "dbware.h"
#include "guard.h"
#include "keyfilter.h"
#include "lookup.h"
#include "pickdate.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

// Each addRow call puts the label in column 0, the box in column 1 and an optional button in
// column 2. The row counter is captured by reference, so rows appear in call order. Boxes are
// found later by object name through edit() and combo(), so the names set here must match the ones
// used in reset() and the click handlers.
TFormxzcz::TFormxzcz(QWidget* owner) : forms::EntryDialog(owner)
{
    setWindowTitle(u"充值管理"_s);
    auto* grid = new QGridLayout;
    int row = 0;
    auto addRow = [&](const QString& label, QWidget* box, QWidget* button = nullptr) {
        grid->addWidget(new QLabel(label, this), row, 0);
        grid->addWidget(box, row, 1);
        if (button)
            grid->addWidget(button, row, 2);
        ++row;
    };
    auto newEdit = [&](const QString& name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMinimumWidth(220);
        return e;
    };
    auto newCombo = [&](const QString& name) {
        auto* c = new QComboBox(this);
        c->setObjectName(name);
        c->setEditable(true);
        return c;
    };
    QPushButton* choose = makeButton(u"BitBtn3"_s, u"选择"_s);
    QLineEdit* number = newEdit(u"Edit1"_s);
    plat::setBoxContent(number, plat::ContentKind::CardNumber);
    addRow(u"卡号"_s, number, choose);
    addRow(u"卡类别"_s, newCombo(u"ComboBox1"_s));
    QLineEdit* before = newEdit(u"eqye"_s);
    // The balance before the top-up is only filled by the card lookup or set back to 0; the clerk
    // cannot type it.
    before->setReadOnly(true);
    before->setText(u"0"_s);
    addRow(u"充值前余额"_s, before);
    QComboBox* station = newCombo(u"cbjyzmc"_s);
    station->setMaxVisibleItems(22);
    addRow(u"加油站名称"_s, station);
    addRow(u"充值金额"_s, newEdit(u"Edit2"_s));
    addRow(u"备注说明"_s, newEdit(u"Edit3"_s));
    QPushButton* pick = makeButton(u"BitBtn4"_s, u">>>"_s);
    addRow(u"充值日期"_s, newEdit(u"Edit4"_s), pick);

    QPushButton* saveButton = makeButton(u"BitBtn1"_s, u"保存"_s);
    QPushButton* back = makeButton(u"BitBtn2"_s, u"返回"_s);
    QPushButton* ini = makeButton(u"ini"_s, u"ini"_s);
    // The ini button is hidden, so reset() runs only through a click made in code or a direct
    // call. Nothing in the constructor fills the station list; reset() does.
    ini->hide();
    connect(saveButton, &QPushButton::clicked, this, [this] { plat::guarded(this, [this] { BitBtn1Click(); }); });
    connect(choose, &QPushButton::clicked, this, [this] { plat::guarded(this, [this] { BitBtn3Click(); }); });
    connect(pick, &QPushButton::clicked, this, plat::guard(this, [this] { BitBtn4Click(); }));
    connect(back, &QPushButton::clicked, this, &QDialog::close);
    connect(ini, &QPushButton::clicked, this, [this] { plat::guarded(this, [this] { reset(); }); });

    // Edit2 holds the amount. The key filter only limits keystrokes, so BitBtn1Click still
    // converts the text with requireNumber.
    installDecimalKeyFilter(edit(u"Edit2"_s));
    finishLayout(grid, {saveButton, back});
    // The size is fixed from the layout's hint, so the dialog cannot be resized.
    setFixedSize(sizeHint());
}

void TFormxzcz::reset()
{
    QComboBox* station = combo(u"cbjyzmc"_s);
    station->clear();
    station->setEditText(QString());
    // qcx is shared through dbhouse. It is closed before this query and again after the loop, so
    // it is left closed for the next caller.
    plat::Dataset& qcx = *dbhouse->qcx;
    qcx.close();
    qcx.open(u"select * from w_jyzmcb order by jyzmc "_s);
    // Stations come out sorted by name. An empty table leaves the list empty.
    for (qcx.first(); !qcx.eof(); qcx.next())
        station->addItem(qcx.text(u"jyzmc"_s));
    // An editable combo makes its first added item current and shows its text. The edit text is
    // cleared again so that no station is preselected.
    station->setEditText(QString());
    qcx.close();
    edit(u"Edit1"_s)->clear();
    combo(u"ComboBox1"_s)->setEditText(QString());
    edit(u"eqye"_s)->setText(u"0"_s);
    // The date defaults to plat::today(), which follows a clock fixed by fixClock.
    edit(u"Edit4"_s)->setText(plat::dateText(plat::today()));
    edit(u"Edit2"_s)->clear();
    edit(u"Edit3"_s)->clear();
}

void TFormxzcz::BitBtn3Click()
{
    // The lookup starts from whatever is typed in the card box. It asks for the number, the class
    // and the balance of the chosen card.
    const forms::LookupResult picked = forms::runLookup(this, {forms::Lookup::FuelCard, edit(u"Edit1"_s)->text(), {u"kh"_s, u"klb"_s, u"ye"_s}});
    if (!picked.confirmed()) {
        edit(u"Edit1"_s)->setFocus(); // the clerk types the number on
        return;
    }
    edit(u"Edit1"_s)->setText(picked.value(u"kh"_s));
    combo(u"ComboBox1"_s)->setEditText(picked.value(u"klb"_s));
    edit(u"eqye"_s)->setText(picked.value(u"ye"_s));
    // Focus moves on from the card box once number, class and balance are filled.
    focusNextEmptyBox(edit(u"Edit1"_s));
}

void TFormxzcz::BitBtn4Click()
{
    const QDate date = TBrDateForm::pick(this);
    // An invalid date from the picker leaves the box as it was.
    if (date.isValid())
        edit(u"Edit4"_s)->setText(plat::dateText(date));
}

void TFormxzcz::BitBtn1Click()
{
    QLineEdit* number = edit(u"Edit1"_s);
    QLineEdit* amount = edit(u"Edit2"_s);
    QLineEdit* day = edit(u"Edit4"_s);
    // The checks run in the order card, date, amount. The first failure stops the save, and
    // nothing is written until all of them pass.
    if (!forms::requireText(number, u"卡号，不能为空！"_s))
        return;
    // An empty amount is written back as 0 so that it passes requireNumber; for example, a blank
    // box becomes a top-up of 0.
    if (amount->text().isEmpty())
        amount->setText(u"0"_s);
    if (edit(u"eqye"_s)->text().isEmpty())
        edit(u"eqye"_s)->setText(u"0"_s);
    const std::optional<QDate> drq = forms::requireDate(day, u"充值日期不是有效的日期！"_s);
    if (!drq)
        return;
    const std::optional<double> czje = forms::requireNumber(amount, u"充值金额不是有效的数值！"_s);
    if (!czje)
        return;

    // The class and the station are taken as the combos' edit text, so a station typed by hand
    // that is not in the list is saved as typed.
    md::SaveTopUp({*drq, number->text(), combo(u"ComboBox1"_s)->currentText(), *czje,
                   combo(u"cbjyzmc"_s)->currentText(), edit(u"Edit3"_s)->text()});

    // The top-up list moves to its last row only when refresh() reports success.
    if (dbhouse->qczcx->refresh())
        dbhouse->qczcx->last();
    // The stations are reloaded and the boxes cleared before the message, so the form is empty
    // when the success message appears.
    reset();
    focusFirstBox();
    plat::showInfo(this, u"充值成功！"_s);
}
