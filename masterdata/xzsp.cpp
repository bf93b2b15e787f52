// 新增配件: lets the clerk enter parts one after the other.
#include "xzsp.h"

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

// The boxes in form order are name Edit1, model Edit2, unit cbdw, price Edit3 and points Edit4.
// reset() and save() find them by these object names, except the unit, which is held in m_unit.
TFormxzsp::TFormxzsp(QWidget* owner) : forms::EntryDialog(owner)
{
    setWindowTitle(u"新增配件"_s);
    auto* form = new QFormLayout;
    auto addEdit = [&](const QString& label, const QString& name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMinimumWidth(260);
        form->addRow(new QLabel(label, this), e);
        return e;
    };
    QLineEdit* name = addEdit(u"商品名称"_s, u"Edit1"_s);
    QLineEdit* model = addEdit(u"规格型号"_s, u"Edit2"_s);
    m_unit = new QComboBox(this);
    m_unit->setObjectName(u"cbdw"_s);
    m_unit->setEditable(true);
    // With NoInsert, a typed unit stays as edit text and is not added to the list; save() reads it
    // through currentText().
    m_unit->setInsertPolicy(QComboBox::NoInsert);
    form->addRow(new QLabel(u"单位"_s, this), m_unit);
    QLineEdit* price = addEdit(u"单价"_s, u"Edit3"_s);
    auto* pointsLabel = new QLabel(u"兑换需积分数"_s, this);
    auto* points = new QLineEdit(this);
    points->setObjectName(u"Edit4"_s);
    form->addRow(pointsLabel, points);
    // The points box is laid out but hidden. save() still sets it to 0 when it is empty.
    pointsLabel->hide();
    points->hide();
    installDecimalKeyFilter(price);
    installDecimalKeyFilter(points);

    QPushButton* saveButton = makeButton(u"spSkinButton4"_s, u"保存"_s);
    QPushButton* back = makeButton(u"spSkinButton1"_s, u"返回"_s);
    QPushButton* ini = makeButton(u"ini"_s, u"ini"_s);
    // The ini button is hidden, so reset() runs only through a click made in code or a direct
    // call.
    ini->hide();
    connect(saveButton, &QPushButton::clicked, this, [this] { plat::guarded(this, [this] { save(); }); });
    connect(back, &QPushButton::clicked, this, &QDialog::close);
    connect(ini, &QPushButton::clicked, this, [this] { plat::guarded(this, [this] { reset(); }); });
    // Enter moves on from name to model to price; from the price (the points box beyond it is
    // hidden) to 保存.
    connect(name, &QLineEdit::returnPressed, model, plat::guard(model, [model] { model->setFocus(); }));
    connect(model, &QLineEdit::returnPressed, price, plat::guard(price, [price] { price->setFocus(); }));
    connect(price, &QLineEdit::returnPressed, saveButton, plat::guard(saveButton, [saveButton] { saveButton->setFocus(); }));

    finishLayout(form, {saveButton, back});
}

void TFormxzsp::reset()
{
    edit(u"Edit1"_s)->clear();
    edit(u"Edit2"_s)->clear();
    // The units are reloaded from the stored parts on every reset, so a unit saved with the last
    // part is offered for the next one.
    forms::fillStoredValues(m_unit, u"select distinct dw from jf_spmcbd order by dw "_s);
    // The edit text is emptied after the fill, leaving no unit chosen.
    m_unit->setEditText(QString());
    edit(u"Edit3"_s)->clear();
}

void TFormxzsp::save()
{
    QLineEdit* name = edit(u"Edit1"_s);
    QLineEdit* price = edit(u"Edit3"_s);
    if (!forms::requireText(name, u"商品名称不能为空！"_s))
        return;
    QLineEdit* model = edit(u"Edit2"_s);
    // The || stops at the name when it is refused, so only one message is shown, and both checks
    // come before any write.
    if (refuseOverlongName(name, u"商品名称"_s, name->text()) || refuseOverlongName(model, u"规格型号"_s, model->text()))
        return;
    if (price->text().isEmpty())
        price->setText(u"0"_s);
    if (edit(u"Edit4"_s)->text().isEmpty())
        edit(u"Edit4"_s)->setText(u"0"_s);
    // The price is converted before anything is written: a price the filter let through but that
    // is no number ("1.2.3", ".") never costs the stored part.
    const std::optional<double> dj = forms::requireNumber(price, u"单价不是有效的数值！"_s);
    if (!dj)
        return;

    // The delete and the insert share one transaction that is committed only after both have run.
    // retryOnDuplicateKey reruns the whole block, including a new transaction.
    plat::retryOnDuplicateKey([&] {
        plat::Transaction transaction(dbhouse->adoacccon);
        plat::Dataset& qup = *dbhouse->qup;
        // The key is name plus model: the same name with a different model is a separate part.
        qup.setSql(u"delete from jf_spmcbd where spmc= :spmc and xhgg= :xhgg "_s);
        qup.setText(u"spmc"_s, name->text());
        qup.setText(u"xhgg"_s, model->text());
        qup.execSql();
        plat::Dataset& qins = *dbhouse->qins;
        qins.setSql(u"insert into jf_spmcbd(spmc,xhgg,dw,dj,jf) values(:spmc,:xhgg,:dw,:dj,:jf)"_s);
        qins.setText(u"spmc"_s, name->text());
        qins.setText(u"xhgg"_s, model->text());
        qins.setText(u"dw"_s, m_unit->currentText());
        qins.setNumber(u"dj"_s, *dj);
        // jf is always written as 0; the points box is not read here.
        qins.setInteger(u"jf"_s, 0);
        qins.execSql();
        transaction.commit();
    });

    // The parts list moves to its last row only when refresh() reports success.
    if (dbhouse->qspcx->refresh())
        dbhouse->qspcx->last();
    reset();
    // No success message is shown; the clerk goes straight on to the next part with the first box
    // focused.
    focusFirstBox();
}
