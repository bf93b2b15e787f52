// 在线技术支持: whom to ask for help, from the company's own settings only.
#include "zxbz.h"

#include "global.h"
#include "guard.h"
#include "messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormzxbz::TFormzxbz(QWidget* parent) : plat::ChildWindow(parent)
{
    setObjectName(QStringLiteral("Formzxbz"));
    setWindowTitle(QStringLiteral("在线技术支持"));
    setShowsMaximized(false);
    setTitleButtons(TitleButtons::MinimiseOnly);

    auto* title = new QLabel(QStringLiteral("技术支持"), this);
    title->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));
    auto* ask = new QLabel(QStringLiteral("使用中遇到问题，请与贵公司的系统管理员联系。"), this);
    ask->setObjectName(QStringLiteral("LabelAsk"));
    m_company = new QLabel(this);
    m_company->setObjectName(QStringLiteral("LabelCompany"));
    m_company->setTextFormat(Qt::PlainText);
    auto* tip = new QLabel(QStringLiteral("提示：需要定制和修改软件的用户请和开发商联系"), this);
    tip->setStyleSheet(QStringLiteral("color: red;"));

    BitBtn1 = new QPushButton(QStringLiteral("自动升级"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("返回"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto* column = new QVBoxLayout(this);
    column->addWidget(title);
    column->addWidget(ask);
    column->addWidget(m_company);
    column->addWidget(tip);
    column->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, plat::guard(this, [this] { BitBtn1Click(); }));
    connect(BitBtn2, &QPushButton::clicked, this, &QWidget::close);
    showCompany();
}

void TFormzxbz::showCompany()
{
    // The company's own name and phone, as 其它参数 keeps them for the report headers. Filled
    // before the window is shown, so that it takes its size with them.
    QStringList lines;
    if (GlobalSettings && !GlobalSettings->s_gsmc.trimmed().isEmpty())
        lines << QStringLiteral("公司名称：") + GlobalSettings->s_gsmc.trimmed();
    if (GlobalSettings && !GlobalSettings->s_gsdh.trimmed().isEmpty())
        lines << QStringLiteral("公司电话：") + GlobalSettings->s_gsdh.trimmed();
    m_company->setText(lines.join(QLatin1Char('\n')));
    m_company->setVisible(!lines.isEmpty());
}

void TFormzxbz::BitBtn1Click()
{
    // There is no upgrade service behind this button: say so rather than pretend.
    plat::showInfo(this, QStringLiteral("本软件不提供自动升级，未做任何更改。"));
}
