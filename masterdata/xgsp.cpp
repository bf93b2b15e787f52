// 修改配件: lets the clerk change the unit and price of a stored part.
#include "xgsp.h"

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

TFormxgsp::TFormxgsp(QWidget* owner) : forms::EntryDialog(owner)
{
    setWindowTitle(u"修改配件"_s);
    auto* form = new QFormLayout;
    auto addEdit = [&](const QString& label, const QString& name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMinimumWidth(260);
        auto* l = new QLabel(label, this);
        form->addRow(l, e);
        return std::make_pair(l, e);
    };
    // The name and model cannot be edited because save uses them as the key of its update.
    // Changing them here would make the update miss the row.
    addEdit(u"商品名称"_s, u"Edit1"_s).second->setReadOnly(true);
    addEdit(u"规格型号"_s, u"Edit2"_s).second->setReadOnly(true);
    m_unit = new QComboBox(this);
    m_unit->setObjectName(u"cbdw"_s);
    m_unit->setEditable(true);
    // With NoInsert, a typed unit is not added to the list, but currentText still returns it, and
    // that is what save stores.
    m_unit->setInsertPolicy(QComboBox::NoInsert);
    form->addRow(new QLabel(u"单位"_s, this), m_unit);
    installDecimalKeyFilter(addEdit(u"单价"_s, u"Edit3"_s).second);
    // The points box is created but hidden. save ignores it and always writes 0 points.
    auto [pointsLabel, points] = addEdit(u"兑换需积分数"_s, u"Edit4"_s);
    installDecimalKeyFilter(points);
    pointsLabel->hide();
    points->hide();

    QPushButton* saveButton = makeButton(u"spSkinButton4"_s, u"保存"_s);
    QPushButton* back = makeButton(u"spSkinButton1"_s, u"返回"_s);
    connect(saveButton, &QPushButton::clicked, this, [this] { plat::guarded(this, [this] { save(); }); });
    connect(back, &QPushButton::clicked, this, &QDialog::close);
    finishLayout(form, {saveButton, back});
}

void TFormxgsp::save()
{
    // Only the price is checked. The unit may be empty and is stored as typed, and a failed check
    // returns before anything is written.
    const std::optional<double> dj = forms::requireNumber(edit(u"Edit3"_s), u"单价不是有效的数值！"_s);
    if (!dj)
        return;
    plat::Dataset& qup = *dbhouse->qup;
    // Every stored row with this name and model is updated, not only the row the list had
    // selected.
    qup.setSql(u"update jf_spmcbd set  dj= :dj,jf= :jf,dw= :dw  where spmc= :spmc and xhgg= :xhgg"_s);
    qup.setNumber(u"dj"_s, *dj);
    qup.setInteger(u"jf"_s, 0);
    qup.setText(u"dw"_s, m_unit->currentText());
    qup.setText(u"spmc"_s, edit(u"Edit1"_s)->text());
    qup.setText(u"xhgg"_s, edit(u"Edit2"_s)->text());
    qup.execSql();
    // The parts list is reloaded so that its grid shows the new price and unit.
    dbhouse->qspcx->refresh();
    plat::showInfo(this, u"修改成功！"_s);
    close();
}
