// 用户登录: the clerk types the operator code, the password and the server computer.
#include "login.h"

#include "checks.h"
#include "clock.h"
#include "dbcause.h"
#include "dbware.h"
#include "fieldtext.h"
#include "global.h"
#include "guard.h"
#include "mainframe.h"
#include "messages.h"
#include "passwordhash.h"
#include "passwordrules.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The help menu keeps its items whatever the rights say; every other top-level menu holds
// business functions.
const QString kHelpMenu = QStringLiteral("About");

// Called after done() wherever the program must stop: when the clerk leaves through 退出, when the
// server cannot be reached, and after the third failed password.
void postProgramEnd()
{
    // The message loop may not be running yet, and exit() also ends this modal window's loop.
    QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

// Restores the normal cursor however the attempt ends.
struct WaitCursor {
    // Override cursors stack in Qt, so each set must be paired with exactly one restore; tying
    // both to scope keeps that pairing on every early return and exception in attempt().
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

// Builds a wrapped label whose colour name goes straight into a style sheet, e.g. "blue" gives
// "color: blue;".
QLabel* note(const QString& text, const char* colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
    label->setWordWrap(true);
    return label;
}

} // namespace

// The flags leave a title bar with no close or minimise button and keep the window above the main
// window. m_owner is closed by done() when the window ends without any counted attempt.
Tloginfm::Tloginfm(QWidget* owner, plat::MainFrame& frame)
    : plat::WorkDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      m_owner(owner),
      m_frame(frame)
{
    setObjectName(QStringLiteral("loginfm"));
    setWindowTitle(QStringLiteral("用户登录"));
    setModal(true);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // The code box takes 7 characters, the password box 10, and the server box 253, the longest
    // DNS host name.
    Edit1->setMaxLength(7);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaxLength(10);
    admin::makePasswordBox(Edit2);
    // The local address is only the starting text; showEvent replaces it with the saved server
    // name whenever settings exist.
    Edit3 = new QLineEdit(QStringLiteral("127.0.0.1"), this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setMaxLength(253);

    auto* form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("用户代码："), this), 0, 0);
    form->addWidget(Edit1, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("口    令:"), this), 1, 0);
    form->addWidget(Edit2, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("服务器电脑名称或IP"), this), 2, 0);
    form->addWidget(Edit3, 2, 1);

    lts = note(QStringLiteral("提示：系统默认的用户代码为 admin，初始口令请见使用说明。"), "blue", this);
    lts->setObjectName(QStringLiteral("lts"));
    QLabel* Label3 = note(QStringLiteral("提示：请先开启数据库，电脑桌面上有一个开启数据库的快捷方式"), "red", this);
    Label3->setObjectName(QStringLiteral("Label3"));
    QLabel* Label5 = note(QStringLiteral("双击它就可以开启数据库，然后再登录软件！"), "red", this);
    Label5->setObjectName(QStringLiteral("Label5"));

    // The two visible buttons only forward their clicks to the hidden BitBtn1 and BitBtn2, so all
    // login and exit logic hangs off the hidden pair.
    spSkinButton3 = new QPushButton(QStringLiteral("登录"), this);
    spSkinButton3->setObjectName(QStringLiteral("spSkinButton3"));
    spSkinButton1 = new QPushButton(QStringLiteral("退出"), this);
    spSkinButton1->setObjectName(QStringLiteral("spSkinButton1"));
    BitBtn1 = new QPushButton(QStringLiteral("登陆"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setVisible(false);
    BitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setVisible(false);
    // Enter belongs to the boxes, never to a default button.
    for (QPushButton* b : {spSkinButton3, spSkinButton1, BitBtn1, BitBtn2}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(spSkinButton3);
    buttons->addWidget(spSkinButton1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(lts);
    column->addWidget(Label3);
    column->addWidget(Label5);
    column->addLayout(buttons);

    // The single-shot timer moves focus to the code box half a second after construction, once the
    // window has settled; showEvent also sets the focus directly.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, plat::guard(this, [this] {
        Timer1->stop();
        Edit1->setFocus();
    }));
    Timer1->start();

    connect(spSkinButton3, &QPushButton::clicked, BitBtn1, &QPushButton::click);
    connect(spSkinButton1, &QPushButton::clicked, BitBtn2, &QPushButton::click);
    connect(BitBtn1, &QPushButton::clicked, this, plat::guard(this, [this] { BitBtn1Click(); }));
    connect(BitBtn2, &QPushButton::clicked, this, plat::guard(this, [this] { BitBtn2Click(); }));
    // Enter in the code box moves on only when a code is typed, and Enter in the password box
    // tries a login only when both are filled. A click on 登录 still reaches attempt() with empty
    // boxes, and attempt() refuses them there.
    connect(Edit1, &QLineEdit::returnPressed, this, plat::guard(this, [this] {
        if (!Edit1->text().isEmpty())
            Edit2->setFocus();
    }));
    connect(Edit2, &QLineEdit::returnPressed, this, plat::guard(this, [this] {
        if (!Edit1->text().isEmpty() && !Edit2->text().isEmpty())
            BitBtn1Click();
    }));
}

Tloginfm::~Tloginfm() = default;

// Each time the window is shown, the saved server and last operator code are filled in, and
// m_attempted is reset so that leaving now closes the owner. The frame is then centred on the
// primary screen's available area.
void Tloginfm::showEvent(QShowEvent* event)
{
    plat::WorkDialog::showEvent(event);
    if (GlobalSettings) {
        Edit3->setText(GlobalSettings->server_name);
        Edit1->setText(GlobalSettings->ss_czy);
    }
    m_attempted = false;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    Edit1->setFocus();
}

// m_closed makes the body run once, however many paths call done(). When no lookup was attempted,
// the owner window is closed as well. The operator dataset is closed whichever way the window
// ends.
void Tloginfm::done(int result)
{
    if (m_closed)
        return;
    m_closed = true;
    QDialog::done(result);
    if (!m_attempted && m_owner)
        m_owner->close();
    if (dbhouse)
        dbhouse->userk->close();
}

void Tloginfm::BitBtn2Click()
{
    done(QDialog::Rejected);
    postProgramEnd();
}

void Tloginfm::BitBtn1Click()
{
    plat::guarded(this, [this] { attempt(); });
}

// Returns false with error filled in when the name is refused or the database cannot be opened.
// The old connection is closed first, so each attempt reopens it for the server now typed.
bool Tloginfm::connectServer(QString* error)
{
    const QString server = Edit3->text();
    // Only a PostgreSQL server is reached through the box: an empty name would quietly reach
    // whatever server runs on this computer.
    if (dbhouse->serverParams(server).backend == plat::Backend::Postgres && server.trimmed().isEmpty()) {
        *error = QStringLiteral("没有填写数据库服务器的名称。");
        return false;
    }
    dbhouse->adoacccon.close();
    return dbhouse->OpenServerDatabase(server, error);
}

// The order matters. The server is reached first, and a refusal there ends the program without
// counting a failure. Only then are the fields checked, and only the lookup below counts toward
// m_failures.
void Tloginfm::attempt()
{
    WaitCursor waiting;
    QString error;
    if (!connectServer(&error)) {
        // The cause in our words under the usual text; the driver's own text in the details.
        plat::reportServerRefusal(this, QStringLiteral("登录"), error);
        postProgramEnd();
        return;
    }
    GlobalSettings->server_name = Edit3->text();

    const QString code = Edit1->text();
    const QString password = Edit2->text();
    // Empty fields and passwords that are not digits return before m_attempted is set, so neither
    // counts as a failure.
    if (password.isEmpty() || code.isEmpty()) {
        forms::refuse(Edit1, QStringLiteral("请输和用户名和密码"));
        return;
    }
    if (!admin::isIntegerText(password)) {
        forms::refuse(Edit2, QStringLiteral("密码必须为数字值！"));
        return;
    }
    // LoginSucceeded is cleared before the lookup, so a failed attempt leaves it false.
    // m_attempted true means closing this window no longer closes the owner.
    LoginSucceeded = false;
    m_attempted = true;

    plat::Dataset& userk = *dbhouse->userk;
    userk.close();
    // The code is bound as a parameter and matched exactly; only the first returned row's values
    // are read.
    userk.setSql(QStringLiteral("select * from userk where dm=:tj1 "));
    userk.setText(QStringLiteral("tj1"), code);
    userk.open();
    bool failed = false;
    if (!userk.isEmpty()) {
        // The operator's values are copied into the globals before the password is checked. The
        // integer yfjejx is kept as text, e.g. 1 becomes "1" in strall.
        OperatorPassword = userk.text(QStringLiteral("pd"));
        OperatorCode = userk.text(QStringLiteral("dm"));
        OperatorId = userk.text(QStringLiteral("userid"));
        GlobalSettings->strall = QString::number(userk.asInteger(QStringLiteral("yfjejx")));
        OperatorName = userk.text(QStringLiteral("loginuser"));
        OperatorWarehouse = userk.text(QStringLiteral("ckmc"));
        // passwordMatches verifies a hashed stored value and compares a plain one exactly.
        if (!admin::passwordMatches(OperatorPassword, password)) {
            plat::showInfo(this, QStringLiteral("口令错误!,请核对后重新输入！"));
            ++m_failures;
            failed = true;
        } else if (!plat::isPasswordHash(OperatorPassword)) {
            // A password of an older database, kept in clear: from now on only its hash.
            const QString hash = plat::hashPassword(password);
            // The upgrade runs in its own transaction and finds the row by iid. After the commit,
            // OperatorPassword holds the hash, matching what is now stored.
            plat::Transaction tx(dbhouse->adoacccon);
            plat::Dataset& qup = *dbhouse->qup;
            qup.close();
            qup.setSql(QStringLiteral("update userk set pd=:pd where iid=:iid"));
            qup.setText(QStringLiteral("pd"), hash);
            qup.setInteger(QStringLiteral("iid"), userk.asInteger(QStringLiteral("iid")));
            qup.execSql();
            tx.commit();
            OperatorPassword = hash;
        }
    } else {
        // An unknown code and a wrong password each count as one failure, and both use an
        // information box without saying which case it was.
        plat::showInfo(this, QStringLiteral("用户或密码输入不对！"));
        userk.close();
        ++m_failures;
        failed = true;
    }

    // Rights follow a correct password only, so a failed attempt never leaves another
    // operator's menu items usable.
    if (!failed)
        ApplyMenuRights();
    // Worked count: m_failures lives as long as this window. The first and second wrong passwords
    // leave it open; the third makes it 3, which is greater than 2, so the window is rejected and
    // the program end is posted.
    if (!failed) {
        LoginSucceeded = true;
        done(QDialog::Accepted);
    } else if (m_failures > 2) {
        LoginSucceeded = false;
        done(QDialog::Rejected);
        postProgramEnd();
    }

    // From here on, the code runs after every attempt that reached the lookup, successful or not,
    // including after done() has closed the window. It saves the typed code, updates the status
    // bar and writes a log row.
    GlobalSettings->ss_czy = Edit1->text();
    GlobalSettings->SaveSettings();
    plat::MenuRights& rights = m_frame.menuRights();
    // These three items are enabled after ApplyMenuRights has run, so they stay usable whatever
    // the rights rows say.
    for (const char* item : {"N9", "N4", "n22"})
        rights.setEnabled(QString::fromLatin1(item), true);
    // Status section 1 gets the operator code and section 3 gets today's date.
    m_frame.setStatusText(1, OperatorCode);
    m_frame.setStatusText(3, plat::dateText(plat::today()));
    writeLogRow();
}

// Writes one yhczrz row with yhmc set to OperatorCode and both sbsj and xbsj set to the same
// moment, e.g. "登录时间：09:05:30", and drq set to today. It runs in its own transaction.
void Tloginfm::writeLogRow()
{
    const QString moment = QStringLiteral("登录时间：") + plat::now().time().toString(QStringLiteral("HH:mm:ss"));
    plat::Transaction tx(dbhouse->adoacccon);
    plat::Dataset& qins = *dbhouse->qins;
    qins.close();
    qins.setSql(QStringLiteral("insert into yhczrz(yhmc,sbsj,xbsj,drq) values(:yhmc,:sbsj,:xbsj,:drq)"));
    qins.setText(QStringLiteral("yhmc"), OperatorCode);
    qins.setText(QStringLiteral("sbsj"), moment);
    qins.setText(QStringLiteral("xbsj"), moment);
    qins.setDate(QStringLiteral("drq"), plat::today());
    qins.execSql();
    tx.commit();
}

void Tloginfm::ApplyMenuRights()
{
    plat::MenuRights& rights = m_frame.menuRights();
    const QList<QAction*> tops = rights.topLevelItems();
    // First the state the menu has before any login: every business item disabled.
    for (QAction* top : tops) {
        if (top->objectName() == kHelpMenu)
            continue;
        // Items without an object name are skipped because rights are set by name.
        for (QAction* sub : rights.subItems(top))
            if (!sub->objectName().isEmpty())
                rights.setEnabled(sub->objectName(), false);
    }

    plat::Dataset& pub = *dbhouse->pub;
    pub.close();
    pub.setSql(QStringLiteral("select * from yhqxb where loginuser=:tjq1 order by iid"));
    pub.setText(QStringLiteral("tjq1"), OperatorCode);
    pub.open();
    // The set drops duplicate rows, so the iid order of the query does not change the result.
    QSet<QString> granted;
    for (pub.first(); !pub.eof(); pub.next())
        granted.insert(pub.text(QStringLiteral("funcename")));
    pub.close();
    // With no rows, the menu keeps the state of the first pass: business items disabled and the
    // help menu untouched.
    if (granted.isEmpty())
        return;

    // With at least one granted row, every direct item of every menu (the help menu too) ends
    // disabled unless a row names it; a named top-level menu is enabled and none is disabled.
    for (QAction* top : tops) {
        if (granted.contains(top->objectName()))
            rights.setEnabled(top->objectName(), true);
        for (QAction* sub : rights.subItems(top))
            if (!sub->objectName().isEmpty())
                rights.setEnabled(sub->objectName(), granted.contains(sub->objectName()));
    }
}
