// 编辑油卡资料: lets the clerk register a fuel card or change one.
#include "xgkxx.h"

#include "cardbalance.h"
#include "checks.h"
#include "dbware.h"
#include "guard.h"
#include "keyfilter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFormxgkxx::TFormxgkxx(QWidget* owner) : forms::EntryDialog(owner)
{
    setWindowTitle(u"编辑油卡资料"_s);
    auto* form = new QFormLayout;
    auto addEdit = [&](const QString& label, const QString& name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMinimumWidth(240);
        form->addRow(new QLabel(label, this), e);
        return e;
    };
    addEdit(u"卡号"_s, u"Edit1"_s);
    // The category box is editable, so the clerk can type a category that is not in the list yet.
    // Its items are filled only by reset().
    m_category = new QComboBox(this);
    m_category->setObjectName(u"ComboBox1"_s);
    m_category->setEditable(true);
    form->addRow(new QLabel(u"卡类别"_s, this), m_category);
    addEdit(u"当前卡中金额"_s, u"Edit2"_s);
    addEdit(u"备注说明"_s, u"Edit3"_s);

    QPushButton* saveButton = makeButton(u"BitBtn1"_s, u"保存"_s);
    QPushButton* back = makeButton(u"BitBtn2"_s, u"返回"_s);
    // The hidden ini button is the only caller of reset shown here. The constructor does not call
    // reset, so the category list stays empty until reset runs.
    QPushButton* ini = makeButton(u"ini"_s, u"ini"_s);
    ini->hide();
    connect(saveButton, &QPushButton::clicked, this, [this] { plat::guarded(this, [this] { save(); }); });
    connect(back, &QPushButton::clicked, this, &QDialog::close);
    connect(ini, &QPushButton::clicked, this, [this] { plat::guarded(this, [this] { reset(); }); });

    // Only the balance box gets the decimal key filter, and save still checks it with
    // requireNumber.
    installDecimalKeyFilter(edit(u"Edit2"_s));
    finishLayout(form, {saveButton, back});
}

void TFormxgkxx::reset()
{
    // Clearing the loaded number makes the next save treat the card as new, so shownYe stays
    // empty.
    m_loadedNumber.clear();
    m_shownBalance.clear();
    edit(u"Edit1"_s)->clear();
    edit(u"Edit2"_s)->clear();
    edit(u"Edit3"_s)->clear();
    // The list is refilled from the stored cards. A category saved just before therefore shows up,
    // and the edit text is then blanked so that nothing is preselected.
    forms::fillStoredValues(m_category, u"select distinct klb from w_kxxb order by klb"_s);
    m_category->setEditText(QString());
}

void TFormxgkxx::loadCard(const plat::Dataset& row)
{
    edit(u"Edit1"_s)->setText(row.text(u"kh"_s));
    m_category->setEditText(row.text(u"klb"_s));
    edit(u"Edit2"_s)->setText(row.text(u"ye"_s));
    edit(u"Edit3"_s)->setText(row.text(u"bzsm"_s));
    // These remember what loadCard showed. save compares the number against it and reads the old
    // balance from it.
    m_loadedNumber = row.text(u"kh"_s);
    m_shownBalance = row.text(u"ye"_s);
}

void TFormxgkxx::save()
{
    QLineEdit* number = edit(u"Edit1"_s);
    QLineEdit* amount = edit(u"Edit2"_s);
    // Blanks count as text: only a box with no characters is empty.
    if (!forms::requireText(number, u"卡号不能为空！"_s) || !forms::requireText(amount, u"金额不能为空！"_s))
        return;
    const std::optional<double> ye = forms::requireNumber(amount, u"金额不是有效的数值！"_s);
    if (!ye)
        return;

    // shownYe starts empty and is set below only for a change of the loaded card.
    md::FuelCard card{number->text(), m_category->currentText(), *ye, edit(u"Edit3"_s)->text(), {}};
    // Top-ups and refuellings saved while the dialog was open stay in the balance: only the
    // clerk's own change of the shown balance is applied to the stored one.
    if (!m_loadedNumber.isEmpty() && card.kh == m_loadedNumber)
        card.shownYe = plat::parseNumber(m_shownBalance);
    // The result tells whether an existing card was changed, and that chooses between the two
    // endings below.
    const bool modified = md::SaveFuelCard(card);

    // The card list is refreshed before either message, so it already shows the saved card.
    dbhouse->qykxx->refresh();
    if (modified) {
        plat::showInfo(this, u"修改成功！"_s);
        close();
    } else {
        // After a new card the dialog stays open for the next one. reset clears the boxes and the
        // loaded number, and it refills the categories.
        reset();
        focusFirstBox();
        plat::showInfo(this, u"新增保存成功！"_s);
    }
}
