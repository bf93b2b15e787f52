// 编辑员工: lets the clerk enter employees one after the other, with the pinyin code filled from the name.
#include "xzyg.h"

#include "checks.h"
#include "dbware.h"
#include "guard.h"
#include "pinyin.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

// There are four boxes in order: name, pinyin code, contact and note. save() binds them to ygxm,
// pyzjh, lxdh and bzsm.
TFormxzyg::TFormxzyg(QWidget* owner) : forms::EntryDialog(owner)
{
    setWindowTitle(u"编辑员工"_s);
    auto* form = new QFormLayout;
    const QList<std::pair<QString, QString>> boxes = {
        {u"员工姓名"_s, u"Edit1"_s}, {u"拼音助记符"_s, u"Edit2"_s}, {u"联系方式"_s, u"Edit3"_s}, {u"备注说明"_s, u"Edit4"_s}};
    for (const auto& [label, name] : boxes) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMinimumWidth(260);
        form->addRow(new QLabel(label, this), e);
    }
    // Every change of the name, also one made by the program, renews the code.
    QLineEdit* code = edit(u"Edit2"_s);
    // An empty name empties the code instead of calling PinyinInitials. The code box stays
    // editable, but any later change to the name overwrites a code typed by hand.
    connect(edit(u"Edit1"_s), &QLineEdit::textChanged, code,
            plat::guard(code, [code](const QString& name) { code->setText(name.isEmpty() ? QString() : plat::PinyinInitials(name)); }));

    QPushButton* saveButton = makeButton(u"spSkinButton4"_s, u"保存"_s);
    QPushButton* back = makeButton(u"spSkinButton1"_s, u"返回"_s);
    connect(saveButton, &QPushButton::clicked, this, [this] { plat::guarded(this, [this] { save(); }); });
    connect(back, &QPushButton::clicked, this, &QDialog::close);
    finishLayout(form, {saveButton, back});
}

void TFormxzyg::showEvent(QShowEvent* event)
{
    forms::EntryDialog::showEvent(event);
    // The boxes are emptied after the base showEvent on every showing, so the dialog opens blank
    // whatever the last entry left.
    clearBoxes();
}

void TFormxzyg::clearBoxes()
{
    // Clearing Edit1 fires textChanged, which also empties Edit2 before Edit2's own clear.
    for (const char* name : {"Edit1", "Edit2", "Edit3", "Edit4"})
        edit(QString::fromLatin1(name))->clear();
}

void TFormxzyg::save()
{
    if (!forms::requireText(edit(u"Edit1"_s), u"员工姓名不能为空！"_s))
        return;
    // Only the name is checked for length; contact and note are written as typed.
    if (refuseOverlongName(edit(u"Edit1"_s), u"员工姓名"_s, edit(u"Edit1"_s)->text()))
        return;
    // The stored employee of that name is replaced only together with the insert of the new row.
    plat::retryOnDuplicateKey([&] {
        plat::Transaction transaction(dbhouse->adoacccon);
        plat::Dataset& qup = *dbhouse->qup;
        qup.setSql(u"delete from jf_ygb where ygxm= :ygxm "_s);
        qup.setText(u"ygxm"_s, edit(u"Edit1"_s)->text());
        qup.execSql();
        plat::Dataset& qins = *dbhouse->qins;
        qins.setSql(u"insert into jf_ygb(ygxm,pyzjh,lxdh,bzsm) values(:ygxm,:pyzjh,:lxdh,:bzsm)"_s);
        qins.setText(u"ygxm"_s, edit(u"Edit1"_s)->text());
        qins.setText(u"pyzjh"_s, edit(u"Edit2"_s)->text());
        qins.setText(u"lxdh"_s, edit(u"Edit3"_s)->text());
        qins.setText(u"bzsm"_s, edit(u"Edit4"_s)->text());
        qins.execSql();
        transaction.commit();
    });

    // The employee list moves to its last row only when refresh() reports success.
    if (dbhouse->qygcx->refresh())
        dbhouse->qygcx->last();
    // The message comes before clearBoxes, so the saved entry is still visible while the message
    // is up.
    plat::showInfo(this, u"保存成功！"_s);
    clearBoxes();
    focusFirstBox();
}
