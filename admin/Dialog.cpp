// 对话输入框: asks for the password of the operator being saved in the operator window.
#include "Dialog.h"

#include "checks.h"
#include "entrydialog.h"
#include "guard.h"
#include "messages.h"
#include "keyfilter.h"
#include "passwordrules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Builds a modal box with one masked seven-character field, two guarded buttons and a red hint.
// The typed text stays in Edit1, and password() reads it back after exec returns.
TDialogfm::TDialogfm(QWidget* parent) : plat::WorkDialog(parent)
{
    setObjectName(QStringLiteral("Dialogfm"));
    setWindowTitle(QStringLiteral("对话输入框"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Seven characters is the limit the red hint below states; makePasswordBox shows "*" for each
    // character, and the key filter is installed on the same box.
    Edit1->setMaxLength(7);
    admin::makePasswordBox(Edit1);
    installNumericKeyFilter(Edit1);
    BitBtn1 = forms::makeGuardedButton(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"), [this] { confirm(); });
    BitBtn2 = forms::makeGuardedButton(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"), [this] { reject(); });

    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("请输入密码"), this));
    column->addWidget(Edit1);
    auto* tip = new QLabel(QStringLiteral("提示：密码为数字,且最长不超过7位！"), this);
    tip->setStyleSheet(QStringLiteral("color: red;"));
    column->addWidget(tip);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    column->addLayout(buttons);

    // Enter on an empty box does nothing, so Enter cannot accept the dialog without a password; a
    // filled box goes through the same digit check as 确定.
    connect(Edit1, &QLineEdit::returnPressed, this, plat::guard(this, [this] {
        if (!Edit1->text().isEmpty())
            confirm();
    }));
}

QString TDialogfm::password() const
{
    return Edit1->text();
}

// The check runs again here because it is the only gate between the typed text and accept(). For
// example, "12a" is refused and "-12" passes, since the rule allows one leading sign.
void TDialogfm::confirm()
{
    // A password the login would refuse would lock its operator out.
    if (!admin::isIntegerText(Edit1->text())) {
        forms::refuse(Edit1, QStringLiteral("密码必须为数字值！"));
        return;
    }
    // accept() ends exec with Accepted; Tuserfm::save hashes and stores the password only on that
    // result.
    accept();
}
