// 密码录入框: asks for an operator's old password and twice for the new one.
#include "mmlr1fm.h"

#include "checks.h"
#include "entrydialog.h"
#include "guard.h"
#include "messages.h"
#include "keyfilter.h"
#include "passwordrules.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// Three masked seven-character boxes are built in one loop, each label paired with its box by
// index. After adjustSize, the frame is centred on the primary screen.
Tmmlr1_fm::Tmmlr1_fm(QWidget* parent) : plat::WorkDialog(parent)
{
    setObjectName(QStringLiteral("mmlr1_fm"));
    setWindowTitle(QStringLiteral("密码录入框"));
    auto* form = new QGridLayout;
    const char* labels[] = {"请输入你的旧密码:", "请确认你的新密码:", "请确认你的新密码:"};
    // Holds the addresses of the member pointers, so the loop fills Edit1, Edit2 and Edit3 in
    // turn.
    QLineEdit** boxes[] = {&Edit1, &Edit2, &Edit3};
    for (int i = 0; i < 3; ++i) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        box->setMaxLength(7);
        admin::makePasswordBox(box);
        installNumericKeyFilter(box);
        *boxes[i] = box;
        form->addWidget(new QLabel(QString::fromUtf8(labels[i]), this), i, 0);
        form->addWidget(box, i, 1);
    }
    BitBtn1 = forms::makeGuardedButton(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"), [this] { confirm(); });

    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    auto* tip = new QLabel(QStringLiteral("提示：密码为数字,且最长不超过7位！"), this);
    tip->setStyleSheet(QStringLiteral("color: red;"));
    column->addWidget(tip);
    column->addWidget(BitBtn1, 0, Qt::AlignRight);

    connect(Edit1, &QLineEdit::returnPressed, this, plat::guard(this, [this] {
        if (!Edit1->text().isEmpty())
            Edit2->setFocus();
    }));
    // Enter walks from the old box to the new box to the confirm box. Enter in the confirm box
    // always calls confirm(), which does the empty checks itself.
    connect(Edit2, &QLineEdit::returnPressed, this, plat::guard(this, [this] {
        if (!Edit2->text().isEmpty())
            Edit3->setFocus();
    }));
    connect(Edit3, &QLineEdit::returnPressed, this, plat::guard(this, [this] { confirm(); }));

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // The layout must size the window first, or frameGeometry still has its initial size and
        // the centring is off.
        adjustSize();
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    Edit1->setFocus();
}

// The order is: all three boxes filled, then the two new entries equal, then digits only. For
// example, "123" and "124" are refused at Edit3, and "12a" typed twice is refused at Edit2. The
// old password is compared with the stored one only in Tuserfm::changePassword.
void Tmmlr1_fm::confirm()
{
    const QString system = QStringLiteral("系统");
    if (!forms::requireText(Edit1, QStringLiteral("请重输新密码！"), system)
        || !forms::requireText(Edit2, QStringLiteral("请输入新确认密码！"), system)
        || !forms::requireText(Edit3, QStringLiteral("请重输确认密码！"), system))
        return;
    if (Edit2->text() != Edit3->text()) {
        forms::refuse(Edit3, QStringLiteral("新密码与确认密码不相符,请重输！"), system);
        return;
    }
    // A new password the login would refuse would lock its operator out.
    if (!admin::isIntegerText(Edit3->text())) {
        forms::refuse(Edit2, QStringLiteral("密码必须为数字值！"));
        return;
    }
    m_old = Edit1->text();
    m_new = Edit3->text();
    // m_confirmed is set only here, so closing the box any other way leaves confirmed() false, and
    // changePassword then stores nothing.
    m_confirmed = true;
    accept();
}
