// 用户授权管理: lets the administrator grant main-menu functions to an operator, a group at a time or all at once, and take them back again.
#include "yhsqgl.h"

#include "contentkind.h"
#include "datasetlist.h"
#include "entrydialog.h"
#include "dbware.h"
#include "guard.h"
#include "messages.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Changes the tooltip palette of the whole application, not just this window. firstShow sets the
// reddish base colour and closeDatasets puts white back.
void setToolTipColour(const QColor& colour)
{
    QPalette p = QToolTip::palette();
    p.setColor(QPalette::ToolTipBase, colour);
    QToolTip::setPalette(p);
}

// Shown by each grant and revoke path when no operator code is chosen.
const QString kCodeEmpty = QStringLiteral("代号不能为空！");

} // namespace

Tyhsqglfm::Tyhsqglfm(QWidget* parent) : plat::ChildWindow(parent)
{
    setTitleButtons(TitleButtons::None);
    setObjectName(QStringLiteral("yhsqglfm"));
    setWindowTitle(QStringLiteral("用户授权管理"));

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Not editable, so code() is always one of the codes loaded in firstShow, or empty while no
    // item is chosen.
    ComboBox1->setEditable(false);
    ComboBox1->setMinimumContentsLength(8);
    plat::setBoxContent(ComboBox1, plat::ContentKind::Code);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);

    // Look1 lists funk, the groups; look3 lists subfunk, the functions of the current group; Look2
    // lists yhgrant, the chosen operator's rights. loadFunctions and reloadRights reopen the last
    // two.
    Look1 = new DatasetList(dbhouse->funk, QStringLiteral("ownercname"), this);
    Look1->setObjectName(QStringLiteral("Look1"));
    look3 = new DatasetList(dbhouse->subfunk, QStringLiteral("funccname"), this);
    look3->setObjectName(QStringLiteral("look3"));
    Look2 = new DatasetList(dbhouse->yhgrant, QStringLiteral("funccname"), this);
    Look2->setObjectName(QStringLiteral("Look2"));

    SB1 = forms::makeGuardedButton(this, QStringLiteral("SB1"), QStringLiteral("&S  授 权 "), [this] { SB1Click(); });
    sb2 = forms::makeGuardedButton(this, QStringLiteral("sb2"), QStringLiteral("&A 全部授权"), [this] { sb2Click(); });
    SB3 = forms::makeGuardedButton(this, QStringLiteral("SB3"), QStringLiteral(" 撤 消   &Q"), [this] { SB3Click(); });
    SB4 = forms::makeGuardedButton(this, QStringLiteral("SB4"), QStringLiteral("全部撤消 &N"), [this] { SB4Click(); });
    BitBtn1 = forms::makeGuardedButton(this, QStringLiteral("BitBtn1"), QStringLiteral("关闭[&C]"), [this] { close(); });
    // The four grant and revoke buttons stay off until entered() turns on the pair that fits the
    // list taking focus.
    for (QPushButton* b : {SB1, sb2, SB3, SB4})
        b->setEnabled(false);

    auto* title = new QLabel(QStringLiteral("用户授权管理"), this);
    title->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold;"));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("代号"), this));
    top->addWidget(ComboBox1);
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("姓名"), this));
    top->addWidget(Edit1);
    top->addStretch(1);

    auto* lists = new QGridLayout;
    const char* captions[] = {"主要功能", "相关子功能", "当前使用功能"};
    const char* names[] = {"LabelLook1", "Labellook3", "LabelLook2"};
    DatasetList* boxes[] = {Look1, look3, Look2};
    // Slot i ties caption, object name, list and label together: 0 groups, 1 functions, 2 rights.
    // entered() uses this order to pick the label it colours.
    for (int i = 0; i < 3; ++i) {
        m_labels[i] = new QLabel(QString::fromUtf8(captions[i]), this);
        m_labels[i]->setObjectName(QString::fromLatin1(names[i]));
        lists->addWidget(m_labels[i], 0, i);
        lists->addWidget(boxes[i], 1, i);
        // eventFilter watches FocusIn on each list to track which list is in use.
        boxes[i]->installEventFilter(this);
        boxes[i]->setToolTipDuration(4000);
    }
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {SB1, sb2, SB3, SB4, BitBtn1}) {
        b->setToolTipDuration(4000);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    lists->addLayout(buttons, 1, 3);

    auto* tip = new QLabel(QStringLiteral("注：权限设置好后，请重新登录系统！"), this);
    tip->setStyleSheet(QStringLiteral("color: red;"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(title);
    column->addLayout(top);
    column->addLayout(lists, 1);
    column->addWidget(tip);

    // eventFilter also watches the code box, so it can reload rights when the box loses focus.
    ComboBox1->installEventFilter(this);
    // Choosing a code loads that operator's rights and name. firstShow blocks this signal while it
    // fills the box.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { plat::guarded(this, [this] { chooseOperator(); }); });
    connect(Look1, &QListWidget::itemDoubleClicked, this, plat::guard(this, [this] { doubleClicked(List::Groups); }));
    connect(look3, &QListWidget::itemDoubleClicked, this, plat::guard(this, [this] { doubleClicked(List::Functions); }));
    // The functions list shows the group chosen in the groups list.
    connect(dbhouse->funk, &plat::Dataset::currentChanged, this, [this] { plat::guarded(this, [this] { loadFunctions(); }); });
}

// The combo's current text, which is empty while the index is -1, as it is right after firstShow.
QString Tyhsqglfm::code() const
{
    return ComboBox1->currentText();
}

void Tyhsqglfm::firstShow()
{
    setToolTipColour(QColor(0xDD, 0x1A, 0x63));
    ComboBox1->setFocus();

    // The first operator's code loses surrounding blanks, unless another operator already has
    // the trimmed code.
    plat::Dataset& qed = *dbhouse->qed;
    // Ordered by iid, so the first row is the operator with the lowest iid.
    qed.open(QStringLiteral("select * from userk order by iid"));
    if (!qed.isEmpty()) {
        const QString dm = qed.text(QStringLiteral("dm"));
        const QString trimmed = dm.trimmed();
        const qint64 iid = qed.asInteger(QStringLiteral("iid"));
        qed.close();
        // Runs only when trimming changes the code and leaves something. For example, " 01 "
        // becomes "01" unless a row with "01" already exists; a code made only of blanks is left
        // alone.
        if (trimmed != dm && !trimmed.isEmpty()) {
            qed.setSql(QStringLiteral("select count(*) as expr1000 from userk where dm=:dm"));
            qed.setText(QStringLiteral("dm"), trimmed);
            qed.open();
            const bool taken = qed.asInteger(QStringLiteral("expr1000")) > 0;
            qed.close();
            if (!taken) {
                plat::Transaction tx(dbhouse->adoacccon);
                qed.setSql(QStringLiteral("update userk set dm=:dm where iid=:iid"));
                qed.setText(QStringLiteral("dm"), trimmed);
                qed.setInteger(QStringLiteral("iid"), iid);
                qed.execSql();
                tx.commit();
            }
        }
    }
    // Also closes qed when userk has no rows, the path that skipped the close above.
    qed.close();

    // Fills the groups list. Changes of funk's current row reload the functions through the
    // constructor's connection to loadFunctions.
    dbhouse->funk->open(QStringLiteral("select * from fcd order by iid"));

    plat::Dataset& pub = *dbhouse->pub;
    pub.open(QStringLiteral("select loginuser,dm from userk order by iid"));
    // The blocker lasts to the end of the function, so neither the added items nor the reset to -1
    // run chooseOperator. The window opens with no operator chosen and an empty name.
    const QSignalBlocker block(ComboBox1);
    for (pub.first(); !pub.eof(); pub.next())
        ComboBox1->addItem(pub.text(QStringLiteral("dm")));
    ComboBox1->setCurrentIndex(-1);
    pub.close();
}

// Closes the three list datasets and gives tooltips back the white base that firstShow replaced.
void Tyhsqglfm::closeDatasets()
{
    dbhouse->funk->close();
    dbhouse->subfunk->close();
    dbhouse->yhgrant->close();
    setToolTipColour(Qt::white);
}

void Tyhsqglfm::loadFunctions()
{
    plat::Dataset& funk = *dbhouse->funk;
    plat::Dataset& subfunk = *dbhouse->subfunk;
    // With funk closed or no group current, the functions list is emptied by closing subfunk
    // rather than left showing another group's functions.
    if (!funk.active() || funk.recNo() < 0) {
        subfunk.close();
        return;
    }
    // Lists the scd rows whose ownerename is the current group's, in iid order.
    subfunk.setSql(QStringLiteral("select * from scd where ownerename=:ownerename order by iid"));
    subfunk.setText(QStringLiteral("ownerename"), funk.text(QStringLiteral("ownerename")));
    subfunk.open();
}

void Tyhsqglfm::chooseOperator()
{
    // Skips the -1 index, where the text is empty.
    if (code().isEmpty())
        return;
    // The rights list is reloaded before the name is looked up.
    reloadRights();
    // The name of exactly this operator, not of the first code that begins like it.
    plat::Dataset& pub = *dbhouse->pub;
    pub.setSql(QStringLiteral("select loginuser,dm from userk where dm=:tj"));
    pub.setText(QStringLiteral("tj"), code());
    pub.open();
    Edit1->setText(pub.text(QStringLiteral("loginuser")));
    pub.close();
}

// yhqxb keys rights by the operator's code: loginuser holds dm, as the grant paths write it, not
// the login name.
void Tyhsqglfm::reloadRights()
{
    plat::Dataset& yhgrant = *dbhouse->yhgrant;
    yhgrant.setSql(QStringLiteral("select * from yhqxb where loginuser=:iddifjd order by iid"));
    yhgrant.setText(QStringLiteral("iddifjd"), code());
    yhgrant.open();
}

bool Tyhsqglfm::eventFilter(QObject* watched, QEvent* event)
{
    // FocusIn on a list records that list and switches the buttons. FocusOut from the code box,
    // with a code chosen, reloads the rights. The base class's filter decides the return value.
    if (event->type() == QEvent::FocusIn) {
        if (watched == Look1)
            entered(List::Groups);
        else if (watched == look3)
            entered(List::Functions);
        else if (watched == Look2)
            entered(List::Rights);
    } else if (event->type() == QEvent::FocusOut && watched == ComboBox1 && !code().isEmpty()) {
        plat::guarded(this, [this] { reloadRights(); });
    }
    return plat::ChildWindow::eventFilter(watched, event);
}

void Tyhsqglfm::entered(List list)
{
    // m_last is the list SB1Click grants from; double-clicks name their list themselves.
    m_last = list;
    // All labels go black, then the one for this list goes red: Groups 0, Functions 1, Rights 2.
    for (int i = 0; i < 3; ++i)
        m_labels[i]->setStyleSheet(QStringLiteral("color: black;"));
    m_labels[list == List::Groups ? 0 : list == List::Functions ? 1 : 2]->setStyleSheet(QStringLiteral("color: red;"));
    // In the rights list only the revoke pair is on, and only while funk is open. In the other
    // lists only the grant pair is on, and only with an operator chosen. When neither holds, the
    // buttons keep their last state.
    if (list == List::Rights) {
        if (dbhouse->funk->active()) {
            SB1->setEnabled(false);
            sb2->setEnabled(false);
            SB3->setEnabled(true);
            SB4->setEnabled(true);
        }
    } else if (!code().isEmpty()) {
        SB1->setEnabled(true);
        sb2->setEnabled(true);
        SB3->setEnabled(false);
        SB4->setEnabled(false);
    }
}

// Deletes any row for this operator and function before inserting one, so granting the same
// function twice leaves a single row. The caller's transaction covers both statements.
void Tyhsqglfm::writeRight(const QString& code, const QString& funcename, const QString& funccname)
{
    plat::Dataset& pub = *dbhouse->pub;
    pub.setSql(QStringLiteral("delete from yhqxb where funcename=:fdde and loginuser= :user"));
    pub.setText(QStringLiteral("fdde"), funcename);
    pub.setText(QStringLiteral("user"), code);
    pub.execSql();
    plat::Dataset& cx = *dbhouse->cx;
    cx.setSql(QStringLiteral("insert into yhqxb(loginuser,funcename,funccname) values(:t0,:t1,:t2)"));
    cx.setText(QStringLiteral("t0"), code);
    cx.setText(QStringLiteral("t1"), funcename);
    cx.setText(QStringLiteral("t2"), funccname);
    cx.execSql();
}

void Tyhsqglfm::grantGroup()
{
    plat::Dataset& funk = *dbhouse->funk;
    plat::Dataset& subfunk = *dbhouse->subfunk;
    plat::Transaction tx(dbhouse->adoacccon);
    // Writes the group's own right from funk's current row, then one row per function of the
    // group, all in one transaction. Look2 is reloaded only after the commit.
    writeRight(code(), funk.text(QStringLiteral("ownerename")), funk.text(QStringLiteral("ownercname")));
    // Column indexes are looked up once for the loop.
    const int name = subfunk.fieldIndex(QStringLiteral("funcename"));
    const int caption = subfunk.fieldIndex(QStringLiteral("funccname"));
    for (int row = 0; row < subfunk.recordCount(); ++row)
        writeRight(code(), subfunk.textAt(row, name), subfunk.textAt(row, caption));
    tx.commit();
    reloadRights();
}

void Tyhsqglfm::grantFunction()
{
    plat::Dataset& funk = *dbhouse->funk;
    plat::Dataset& subfunk = *dbhouse->subfunk;
    plat::Transaction tx(dbhouse->adoacccon);
    writeRight(code(), funk.text(QStringLiteral("ownerename")), funk.text(QStringLiteral("ownercname")));
    // With no function current, only the group's right is written.
    if (subfunk.recNo() >= 0)
        writeRight(code(), subfunk.text(QStringLiteral("funcename")), subfunk.text(QStringLiteral("funccname")));
    tx.commit();
    reloadRights();
}

void Tyhsqglfm::SB1Click()
{
    plat::guarded(this, [this] {
        // Returns silently when no groups are loaded or the button is off. With m_last None or
        // Rights, nothing is granted.
        if (!dbhouse->funk->active() || dbhouse->funk->isEmpty() || !SB1->isEnabled())
            return;
        if (code().isEmpty()) {
            plat::showInfo(this, kCodeEmpty);
            return;
        }
        if (m_last == List::Groups)
            grantGroup();
        else if (m_last == List::Functions)
            grantFunction();
    });
}

void Tyhsqglfm::doubleClicked(List list)
{
    plat::guarded(this, [this, list] {
        // Same checks as SB1Click, but the user is told why. The list that was double-clicked, not
        // m_last, chooses between group and function.
        if (!dbhouse->funk->active() || dbhouse->funk->isEmpty() || !SB1->isEnabled()) {
            plat::showError(this, QStringLiteral("没有选择权限等级，操作无效!"), QStringLiteral("提示"));
            return;
        }
        if (code().isEmpty()) {
            plat::showInfo(this, kCodeEmpty);
            return;
        }
        if (list == List::Groups)
            grantGroup();
        else
            grantFunction();
    });
}

void Tyhsqglfm::sb2Click()
{
    plat::guarded(this, [this] {
        if (code().isEmpty()) {
            plat::showInfo(this, kCodeEmpty);
            return;
        }
        // Everything goes straight to the chosen code: no placeholder that a real operator could
        // hold, and nothing half done.
        const QString trimmed = code().trimmed();
        plat::Transaction tx(dbhouse->adoacccon);
        plat::Dataset& pub = *dbhouse->pub;
        // Deletes every right of the operator first, so the inserts that follow leave no
        // duplicates.
        pub.setSql(QStringLiteral("delete from yhqxb where loginuser=:swqdqq"));
        pub.setText(QStringLiteral("swqdqq"), trimmed);
        pub.execSql();
        plat::Dataset& cx = *dbhouse->cx;
        // Copies every group from fcd, then every function from scd, straight from the tables
        // without a row loop.
        cx.setSql(QStringLiteral("insert into yhqxb(loginuser,funcename,funccname) "
                                 "select :t0, ownerename, ownercname from fcd order by iid"));
        cx.setText(QStringLiteral("t0"), trimmed);
        cx.execSql();
        cx.setSql(QStringLiteral("insert into yhqxb(loginuser,funcename,funccname) "
                                 "select :t0, funcename, funccname from scd order by iid"));
        cx.setText(QStringLiteral("t0"), trimmed);
        cx.execSql();
        tx.commit();
        reloadRights();
    });
}

// Returns true, after showing why, when revoking must stop: no code chosen, or a trimmed code of
// exactly admin or ADMIN.
bool Tyhsqglfm::refusedRevoke()
{
    if (code().isEmpty()) {
        plat::showInfo(this, kCodeEmpty);
        return true;
    }
    const QString trimmed = code().trimmed();
    if (trimmed == QLatin1String("admin") || trimmed == QLatin1String("ADMIN")) {
        plat::showInfo(this, QStringLiteral("超级用户不能修改!"), QStringLiteral("提示"));
        return true;
    }
    return false;
}

void Tyhsqglfm::SB3Click()
{
    plat::guarded(this, [this] {
        if (refusedRevoke())
            return;
        plat::Dataset& yhgrant = *dbhouse->yhgrant;
        if (!yhgrant.active() || yhgrant.isEmpty() || yhgrant.recNo() < 0)
            return;
        // Row position kept before the reload, so the neighbour can be selected afterwards.
        const int row = yhgrant.recNo();
        plat::Transaction tx(dbhouse->adoacccon);
        plat::Dataset& pub = *dbhouse->pub;
        pub.setSql(QStringLiteral("delete from yhqxb where iid=:iid"));
        pub.setInteger(QStringLiteral("iid"), yhgrant.asInteger(QStringLiteral("iid")));
        pub.execSql();
        tx.commit();
        reloadRights();
        // Clamped to the new last row: deleting index 4 of 5 rows leaves 4 rows, and the cursor
        // moves to min(4, 3) = 3.
        if (!yhgrant.isEmpty())
            yhgrant.moveTo(qMin(row, yhgrant.recordCount() - 1));
    });
}

void Tyhsqglfm::SB4Click()
{
    plat::guarded(this, [this] {
        if (refusedRevoke())
            return;
        plat::Transaction tx(dbhouse->adoacccon);
        plat::Dataset& cx = *dbhouse->cx;
        // Removes every yhqxb row of this code in one statement; the success message follows the
        // commit.
        cx.setSql(QStringLiteral("delete from yhqxb where loginuser=:ssw2"));
        cx.setText(QStringLiteral("ssw2"), code());
        cx.execSql();
        tx.commit();
        plat::showInfo(this, QStringLiteral("用户权限删除成功！"));
        reloadRights();
    });
}
