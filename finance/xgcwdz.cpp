/*
 * A small dialog for entering the sales amount, the paid amount, the balance and a remark. 确定
 * checks the three amounts in order and stops at the first bad one. When all three pass, it copies
 * them into je, yfkje and qkje and closes with ResultYes; 取消 closes with ResultNo. Edit4 is never
 * converted here.
 */
#include "xgcwdz.h"

#include "checks.h"
#include "guard.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormxgcwdz::TFormxgcwdz(QWidget* parent) : plat::WorkDialog(parent)
{
    setObjectName(QStringLiteral("Formxgcwdz"));
    setWindowTitle(QStringLiteral("修改记录"));
    auto* form = new QFormLayout;
    auto edit = [&](const QString& name, const QString& label) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        form->addRow(label, e);
        return e;
    };
    Edit1 = edit(QStringLiteral("Edit1"), QStringLiteral("销售金额"));
    Edit2 = edit(QStringLiteral("Edit2"), QStringLiteral("已收款金额"));
    Edit3 = edit(QStringLiteral("Edit3"), QStringLiteral("余额（欠款）"));
    Edit4 = edit(QStringLiteral("Edit4"), QStringLiteral("备注说明"));
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    connect(ok, &QPushButton::clicked, this, plat::guard(this, [this] { BitBtn1Click(); }));
    connect(cancel, &QPushButton::clicked, this, plat::guard(this, [this] { done(ResultNo); }));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

// The dialog stays open on a refusal, with everything typed still in it.
void TFormxgcwdz::BitBtn1Click()
{
    const auto sales = forms::requireNumber(Edit1, QStringLiteral("销售金额不是有效的数字！"));
    // Each check runs only if the one before it passed, so only the first bad box shows its
    // message.
    const auto paid = sales ? forms::requireNumber(Edit2, QStringLiteral("已收款金额不是有效的数字！")) : std::nullopt;
    const auto owed = paid ? forms::requireNumber(Edit3, QStringLiteral("余额（欠款）不是有效的数字！")) : std::nullopt;
    // The storable-text check runs on the whole dialog, and only after all three numbers parse.
    if (!owed || !forms::requireStorableText(this))
        return;
    je = *sales;
    yfkje = *paid;
    qkje = *owed;
    done(ResultYes);
}
