// 其它参数: lets the clerk set the company name, address and phone printed in report headers.
#include "qtcs.h"

#include "checks.h"
#include "dbware.h"
#include "global.h"
#include "guard.h"
#include "messages.h"
#include "valuecheck.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace {
// The box's text as the settings file can hold it: one line in the file's code page (a line
// break would cut the value in two, a character outside the code page would come back as "?").
// Empty texts are stored as they are.
std::optional<QString> settingsText(QLineEdit* box, const QString& label)
{
    const QString text = box->text();
    // textRefusal returns a reason only when it refuses the text; the message puts the field's
    // label first, as in "“公司名称”：" followed by the reason.
    if (const QString why = plat::textRefusal(text); !why.isEmpty())
        return forms::refuse(box, QStringLiteral("“%1”：%2").arg(label, why));
    // cannotHold lists the characters the settings file cannot store; an empty result means every
    // character fits.
    if (const QString missing = GlobalSettings->cannotHold(text); !missing.isEmpty())
        return forms::refuse(box, QStringLiteral("“%1”：设置文件存不下这些字符：%2，无法保存！请删除后重新输入。").arg(label, missing));
    return text;
}
} // namespace

// The box values come from GlobalSettings in firstShow, not here. 保存 runs BitBtn5Click through
// plat::guard, and 返回 closes the window.
TFormqtcs::TFormqtcs(QWidget* parent) : plat::ChildWindow(parent)
{
    setTitleButtons(TitleButtons::None);
    setObjectName(QStringLiteral("Formqtcs"));
    setWindowTitle(QStringLiteral("其它参数"));

    auto* group = new QGroupBox(QStringLiteral("报表抬头设置"), this);
    group->setObjectName(QStringLiteral("GroupBox5"));
    Edit5 = new QLineEdit(group);
    Edit5->setObjectName(QStringLiteral("Edit5"));
    Edit6 = new QLineEdit(group);
    Edit6->setObjectName(QStringLiteral("Edit6"));
    Edit7 = new QLineEdit(group);
    Edit7->setObjectName(QStringLiteral("Edit7"));
    BitBtn5 = new QPushButton(QStringLiteral("保存"), group);
    BitBtn5->setObjectName(QStringLiteral("BitBtn5"));
    BitBtn6 = new QPushButton(QStringLiteral("返回"), group);
    BitBtn6->setObjectName(QStringLiteral("BitBtn6"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("公司名称"), Edit5);
    form->addRow(QStringLiteral("公司地址"), Edit6);
    form->addRow(QStringLiteral("公司电话"), Edit7);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn5);
    buttons->addWidget(BitBtn6);
    auto* inner = new QVBoxLayout(group);
    inner->addLayout(form);
    inner->addLayout(buttons);
    group->setMinimumWidth(480);

    auto* column = new QVBoxLayout(this);
    column->addWidget(group, 0, Qt::AlignLeft | Qt::AlignTop);
    column->addStretch(1);

    connect(BitBtn5, &QPushButton::clicked, this, plat::guard(this, [this] { BitBtn5Click(); }));
    connect(BitBtn6, &QPushButton::clicked, this, &QWidget::close);
}

// Copies the three report-header settings into the boxes. qck stays open while the window is open
// and is closed by closeDatasets.
void TFormqtcs::firstShow()
{
    Edit5->setText(GlobalSettings->s_gsmc);
    Edit6->setText(GlobalSettings->s_gsdz);
    Edit7->setText(GlobalSettings->s_gsdh);
    dbhouse->qck->open(QStringLiteral("select * from jf_ckb order by ckmc "));
}

void TFormqtcs::closeDatasets()
{
    dbhouse->qck->close();
}

// The boxes are checked in order, and the first refusal stops the save, so GlobalSettings changes
// only when all three pass. For example, a refused address leaves the name unsaved too.
void TFormqtcs::BitBtn5Click()
{
    const auto name = settingsText(Edit5, QStringLiteral("公司名称"));
    if (!name)
        return;
    const auto address = settingsText(Edit6, QStringLiteral("公司地址"));
    if (!address)
        return;
    const auto phone = settingsText(Edit7, QStringLiteral("公司电话"));
    if (!phone)
        return;
    GlobalSettings->s_gsmc = *name;
    GlobalSettings->s_gsdz = *address;
    GlobalSettings->s_gsdh = *phone;
    // If the file cannot be written, the new values still stay in GlobalSettings in memory; only
    // the file keeps the old ones.
    if (!GlobalSettings->SaveSettings()) {
        plat::showError(this, QStringLiteral("设置文件无法写入，保存失败！"));
        return;
    }
    plat::showInfo(this, QStringLiteral("保存成功！"));
}
