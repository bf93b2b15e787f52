// 在线技术支持: tells the clerk how to reach the software's technical support, with links to its web page and its QQ chat.
#include "zxbz.h"

#include "messages.h"
#include "shell.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

const QString TFormzxbz::kSupportPage = QStringLiteral("https://support.qingchuan-soft.example/");
const QString TFormzxbz::kSupportChat = QStringLiteral("tencent://message/?uin=2850163407&Site=qingchuan&Menu=yes");

namespace {

QLabel* link(const QString& name, const QString& text, const QString& target, QWidget* parent)
{
    auto* label = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(target.toHtmlEscaped(), text.toHtmlEscaped()), parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    label->setOpenExternalLinks(false);
    QObject::connect(label, &QLabel::linkActivated, label, [](const QString& url) { plat::openWithDesktop(QUrl(url)); });
    return label;
}

} // namespace

TFormzxbz::TFormzxbz(QWidget* parent) : plat::ChildWindow(parent)
{
    setObjectName(QStringLiteral("Formzxbz"));
    setWindowTitle(QStringLiteral("在线技术支持"));
    setShowsMaximized(false);
    setTitleButtons(TitleButtons::MinimiseOnly);

    auto* title = new QLabel(QStringLiteral("晴川软件技术服务部"), this);
    title->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));
    auto* contacts = new QGridLayout;
    contacts->addWidget(new QLabel(QStringLiteral("技术支持电话："), this), 0, 0);
    contacts->addWidget(new QLabel(QStringLiteral("027-8763 5210（工作日 8:30-17:30）"), this), 0, 1);
    contacts->addWidget(new QLabel(QStringLiteral("技术支持QQ："), this), 1, 0);
    contacts->addWidget(link(QStringLiteral("LinkQQ"), QStringLiteral("2850163407（点击在线交谈）"), kSupportChat, this), 1, 1);
    contacts->addWidget(new QLabel(QStringLiteral("技术支持网站："), this), 2, 0);
    contacts->addWidget(link(QStringLiteral("LinkWeb"), QStringLiteral("support.qingchuan-soft.example"), kSupportPage, this), 2, 1);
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
    column->addLayout(contacts);
    column->addWidget(tip);
    column->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QWidget::close);
}

void TFormzxbz::BitBtn1Click()
{
    // There is no upgrade service behind this button: say so rather than pretend.
    plat::showInfo(this, QStringLiteral("本软件不提供自动升级，未做任何更改。"));
}
