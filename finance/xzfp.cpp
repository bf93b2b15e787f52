// 编辑发票: one invoice of the register, its tax computed as the clerk types.
#include "xzfp.h"

#include "boxbutton.h"
#include "checks.h"
#include "clock.h"
#include "contentkind.h"
#include "dataset.h"
#include "dbware.h"
#include "docnumber.h"
#include "fieldtext.h"
#include "guard.h"
#include "invoice.h"
#include "lookup.h"
#include "rounding.h"
#include "valuecheck.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The box starts with no item chosen (index -1), so it stays empty until one is picked or typed.
QComboBox* makeCombo(QWidget* parent, const QString& name, const QStringList& items)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true); // other texts are allowed too
    box->addItems(items);
    box->setCurrentIndex(-1);
    return box;
}

// A box that takes part in the computation: filled and not a zero, as typed ("0") or as the box
// shows one.
bool counts(const QLineEdit* box)
{
    return !box->text().isEmpty() && box->text() != u"0"_s && box->text() != plat::contentNumberText(plat::boxContent(box), 0);
}

} // namespace

TFormxzfp::TFormxzfp(QWidget* owner) : forms::EntryDialog(owner)
{
    setWindowTitle(u"编辑发票"_s);
    m_fplb = makeCombo(this, u"cbfplb"_s, {u"进项"_s, u"出项"_s});
    m_fplx = makeCombo(this, u"cbfplx"_s, {u"普票"_s, u"专票"_s, u"其它"_s});
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(u"发票类别"_s, this), 0, 0);
    grid->addWidget(m_fplb, 0, 1);
    grid->addWidget(new QLabel(u"发票类型"_s, this), 0, 2);
    grid->addWidget(m_fplx, 0, 3);
    static const char* const labels[] = {"单位名称", "开票日期", "发票代码", "发票号码", "不含税金额",
                                         "税率", "税额", "价税合计金额", "备注说明"};
    // Box i is placed at row 1 + i/2, label column (i%2)*2. For example, i = 4 (Edit5, 不含税金额)
    // lands at row 3, column 0; Edit9 spans three columns.
    for (int i = 0; i < 9; ++i) {
        auto* box = new QLineEdit(this);
        box->setObjectName(u"Edit%1"_s.arg(i + 1));
        box->setMinimumWidth(180);
        const int row = 1 + i / 2, column = (i % 2) * 2;
        grid->addWidget(new QLabel(QString::fromUtf8(labels[i]), this), row, column);
        grid->addWidget(box, row, column + 1, 1, i == 8 ? 3 : 1);
    }
    plat::setBoxContent(edit(u"Edit3"_s), plat::ContentKind::InvoiceCode);
    plat::setBoxContent(edit(u"Edit4"_s), plat::ContentKind::InvoiceNumber);
    plat::setBoxContent(edit(u"Edit5"_s), plat::ContentKind::Money);
    plat::setBoxContent(edit(u"Edit7"_s), plat::ContentKind::Tax);
    plat::setBoxContent(edit(u"Edit8"_s), plat::ContentKind::Money);
    // The hidden, read-only box that holds the invoice's djh: a new number from BitBtn1Click, or
    // the stored one from fillFrom.
    m_djh = new QLineEdit(this);
    m_djh->setObjectName(u"edjh"_s);
    m_djh->setReadOnly(true);
    m_djh->hide();

    forms::attachBoxButton(edit(u"Edit1"_s), u"BitBtn9"_s, [this] { plat::guarded(this, [this] { BitBtn9Click(); }); });
    forms::attachDatePicker(edit(u"Edit2"_s), u"BitBtn7"_s, [this] { edit(u"Edit3"_s)->setFocus(); });
    // Editing the amount, the rate or the tax recomputes the tax and the total.
    for (const char* name : {"Edit5", "Edit6", "Edit7"})
        connect(edit(QString::fromLatin1(name)), &QLineEdit::textChanged, this, plat::guard(this, [this] { comjeClick(); }));

    QPushButton* refill = makeButton(u"BitBtn1"_s, u"重填"_s, [this] { BitBtn1Click(); });
    QPushButton* saveButton = makeButton(u"BitBtn2"_s, u"保存"_s, [this] { BitBtn2Click(); });
    QPushButton* back = makeButton(u"BitBtn3"_s, u"返回"_s, [this] { close(); });
    finishLayout(grid, {refill, saveButton, back});
    setFixedSize(sizeHint());
}

// Starts a new invoice: m_changing false makes 保存 insert, a fresh number is drawn, and every box
// empties except the date, which gets today.
void TFormxzfp::BitBtn1Click()
{
    m_changing = false;
    m_djh->setText(NextFPNumber());
    m_fplb->setCurrentIndex(-1);
    m_fplb->clearEditText();
    m_fplx->setCurrentIndex(-1);
    m_fplx->clearEditText();
    for (int i = 1; i <= 9; ++i)
        edit(u"Edit%1"_s.arg(i))->clear();
    edit(u"Edit2"_s)->setText(plat::dateText(plat::today()));
}

void TFormxzfp::fillFrom(const plat::Dataset& row)
{
    // Put into change mode, so 保存 replaces this invoice. The refill button is hidden so no new
    // number can replace djh.
    m_changing = true;
    button(u"BitBtn1"_s)->hide();
    m_djh->setText(row.text(u"djh"_s));
    m_fplb->setEditText(row.text(u"fplb"_s));
    m_fplx->setEditText(row.text(u"fplx"_s));
    edit(u"Edit1"_s)->setText(row.text(u"dwmc"_s));
    edit(u"Edit2"_s)->setText(plat::dateText(row.asDateTime(u"kprq"_s).date()));
    edit(u"Edit3"_s)->setText(row.text(u"fpdm"_s));
    edit(u"Edit4"_s)->setText(row.text(u"fphm"_s));
    // In this order: the amount and the rate recompute the tax, the total then shows the stored
    // value until a box changes.
    plat::setBoxNumber(edit(u"Edit5"_s), row.asFloat(u"bhsje"_s));
    edit(u"Edit6"_s)->setText(plat::floatText(row.asFloat(u"sl"_s)));
    plat::setBoxNumber(edit(u"Edit7"_s), row.asFloat(u"se"_s));
    plat::setBoxNumber(edit(u"Edit8"_s), row.asFloat(u"jshj"_s));
    edit(u"Edit9"_s)->setText(row.text(u"bzsm"_s));
}

// Tax = amount × rate rounded to 7 decimals, then total = tax + amount. Example: 100 and 0.13 give
// tax 13 and total 113. The total step reads the tax box just written.
void TFormxzfp::comjeClick()
{
    // Writing the tax runs this again; the second pass writes the same text, which changes
    // nothing. The depth bound only guards against a formatter that would not settle.
    if (m_computing > 2)
        return;
    ++m_computing;
    QLineEdit* amount = edit(u"Edit5"_s);
    QLineEdit* rate = edit(u"Edit6"_s);
    QLineEdit* tax = edit(u"Edit7"_s);
    // The lambda lets an unparsable value return early without skipping the decrement of
    // m_computing below.
    [&] {
        // If the rate is empty or zero, the tax is kept as typed, but the total is still computed
        // from it.
        if (counts(amount) && counts(rate)) {
            const std::optional<double> a = plat::parseAmount(amount->text());
            const std::optional<double> r = plat::parseAmount(rate->text());
            if (!a || !r)
                return;
            plat::setBoxNumber(tax, RoundDecimals(*r * *a, 7));
        }
        if (counts(amount) && counts(tax)) {
            const std::optional<double> a = plat::parseAmount(amount->text());
            const std::optional<double> t = plat::parseAmount(tax->text());
            if (!a || !t)
                return;
            plat::setBoxNumber(edit(u"Edit8"_s), *t + *a);
        }
    }();
    --m_computing;
}

void TFormxzfp::BitBtn9Click()
{
    // The customer lookup starts from the name already typed; the box changes only when the pick
    // is confirmed.
    const forms::LookupResult picked = forms::runLookup(this, {forms::Lookup::Customer, edit(u"Edit1"_s)->text(), {u"khmc"_s}});
    if (picked.confirmed())
        edit(u"Edit1"_s)->setText(picked.value(u"khmc"_s));
}

void TFormxzfp::BitBtn2Click()
{
    QLineEdit* day = edit(u"Edit2"_s);
    QLineEdit* amount = edit(u"Edit5"_s);
    if (!forms::requireText(edit(u"Edit1"_s), u"单位名称不能为空！"_s) || !forms::requireText(day, u"开票日期不能为空！"_s)
        || !forms::requireText(amount, u"不含税金额不能为空！"_s))
        return;
    // Empty rate, tax and total boxes become "0" so they pass the number checks. counts treats "0"
    // as not taking part, so the textChanged this fires recomputes nothing.
    for (const char* name : {"Edit6", "Edit7", "Edit8"})
        if (edit(QString::fromLatin1(name))->text().isEmpty())
            edit(QString::fromLatin1(name))->setText(u"0"_s);

    // Every value converts before anything is written.
    const std::optional<QDate> kprq = forms::requireDate(day, u"开票日期不是有效的日期！"_s);
    if (!kprq)
        return;
    const std::optional<double> bhsje = forms::requireNumber(amount, u"不含税金额不是有效的数值！"_s);
    if (!bhsje)
        return;
    const std::optional<double> sl = forms::requireNumber(edit(u"Edit6"_s), u"税率不是有效的数值！"_s);
    if (!sl)
        return;
    const std::optional<double> se = forms::requireNumber(edit(u"Edit7"_s), u"税额不是有效的数值！"_s);
    if (!se)
        return;
    const std::optional<double> jshj = forms::requireNumber(edit(u"Edit8"_s), u"价税合计金额不是有效的数值！"_s);
    if (!jshj)
        return;

    const fin::Invoice invoice{m_fplb->currentText(), m_fplx->currentText(), edit(u"Edit1"_s)->text(), *kprq,
                               edit(u"Edit3"_s)->text(), edit(u"Edit4"_s)->text(), *bhsje, *sl, *se, *jshj,
                               edit(u"Edit9"_s)->text(), m_djh->text()};
    // Change mode replaces the invoice under its djh; otherwise it is inserted.
    if (m_changing)
        fin::ReplaceInvoice(invoice);
    else
        fin::InsertInvoice(invoice);

    // The invoice query is refreshed only if it is open.
    if (dbhouse->qfpcx->active())
        plat::guarded(this, [] { dbhouse->qfpcx->refresh(); });
    if (m_changing) {
        plat::showInfo(this, u"修改成功！"_s);
        close();
        return;
    }
    // After an insert, the form resets with a new number for the next invoice. After a change, it
    // closes.
    BitBtn1Click();
    plat::showInfo(this, u"新增保存成功！"_s);
    // The next invoice starts at its kind.
    m_fplb->setFocus();
}
