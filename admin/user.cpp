// 用户管理: lets the administrator keep the operators.
#include "user.h"

#include "Dialog.h"
#include "checks.h"
#include "entrydialog.h"
#include "dbware.h"
#include "guard.h"
#include "listgrid.h"
#include "messages.h"
#include "mmlr1fm.h"
#include "passwordhash.h"
#include "keyfilter.h"
#include "passwordrules.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

namespace {

const QString kAdministrator = QStringLiteral("admin");
const QString kHint = QStringLiteral("提示");

// Trims and ignores case, so " Admin " counts as the administrator.
bool isAdministrator(const QString& code)
{
    return code.trimmed().compare(kAdministrator, Qt::CaseInsensitive) == 0;
}

} // namespace

// Builds the toolbar from a table, the three edit boxes, the grid bound to quserk and a one-item
// context menu. m_pending tracks None, Change or New; browseMode is the resting state, and showRow
// copies the current row into the boxes.
Tuserfm::Tuserfm(QWidget* parent) : plat::ChildWindow(parent)
{
    setTitleButtons(TitleButtons::None);
    setObjectName(QStringLiteral("userfm"));
    setWindowTitle(QStringLiteral("用户管理"));

    auto* bar = new QHBoxLayout;
    const struct {
        const char* name;
        const char* caption;
        void (Tuserfm::*handler)();
    } buttons[] = {
        {"BitBtn1", "新增", &Tuserfm::NewClick},          {"BitBtn2", "修改", &Tuserfm::ModifyClick},
        {"BitBtn3", "删除", &Tuserfm::DeleteClick},       {"BitBtn4", "取消", &Tuserfm::CancelClick},
        {"BitBtn5", "保存", &Tuserfm::SaveClick},         {"BitBtn6", "密码修改", &Tuserfm::PasswordClick},
        {"BitBtn7", "返回", nullptr},
    };
    for (const auto& b : buttons) {
        // The table row with no handler, 返回, keeps this default and closes the window; every other
        // row calls its member function on this.
        std::function<void()> handler = [this] { close(); };
        if (b.handler)
            handler = [this, h = b.handler] { (this->*h)(); };
        bar->addWidget(forms::makeGuardedButton(this, QString::fromLatin1(b.name), QString::fromUtf8(b.caption), handler));
    }
    bar->addStretch(1);

    DBEdit1 = new QLineEdit(this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    // The code takes up to 7 characters, the name 10, and the ID 2; save() refuses any ID that is
    // not exactly 2 characters.
    DBEdit1->setMaxLength(7);
    DBEdit2 = new QLineEdit(this);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit2->setMaxLength(10);
    DBEdit3 = new QLineEdit(this);
    DBEdit3->setObjectName(QStringLiteral("DBEdit3"));
    DBEdit3->setMaxLength(2);
    installNumericKeyFilter(DBEdit3);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("用户代号:"), DBEdit1);
    form->addRow(QStringLiteral("用户姓名:"), DBEdit2);
    form->addRow(QStringLiteral("用户ID"), DBEdit3);

    // Scope and warehouse of the clicked operator: kept, but not shown.
    m_scope = new QComboBox(this);
    m_scope->setObjectName(QStringLiteral("yfjejxBox"));
    m_scope->addItems({QStringLiteral("只管理自已录入记录"), QStringLiteral("管理所有记录")});
    m_warehouse = new QComboBox(this);
    m_warehouse->setObjectName(QStringLiteral("ckmcBox"));
    m_warehouse->setEditable(true);
    m_warehouse->lineEdit()->setMaxLength(100);
    for (QWidget* hidden : {static_cast<QWidget*>(m_scope), static_cast<QWidget*>(m_warehouse)})
        hidden->setVisible(false);

    auto* notes = new QVBoxLayout;
    for (const char* text : {"注：用户ID号不能有重复！", "admin用户是系统默认用户,用户代号不能删除和修改，密码可以修改",
                             "输入用户ID后请直接回车或点上面的“保存”按钮！"}) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        label->setStyleSheet(QStringLiteral("color: red;"));
        label->setWordWrap(true);
        notes->addWidget(label);
    }
    notes->addStretch(1);

    // The grid shows quserk through three columns built from the field, caption and width tuples
    // below.
    DBGrid1 = new plat::ListGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataset(dbhouse->quserk);
    DBGrid1->setFindEnabled(false);
    QList<plat::GridColumn> columns;
    for (const auto& [field, caption, width] : {std::tuple{"dm", "用户代码", 120}, std::tuple{"loginuser", "用户姓名", 160},
                                                std::tuple{"userid", "用户ID", 80}}) {
        plat::GridColumn c;
        c.field = QString::fromLatin1(field);
        c.caption = QString::fromUtf8(caption);
        c.width = width;
        columns << c;
    }
    DBGrid1->setColumns(columns);

    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addLayout(notes, 1);
    auto* body = new QHBoxLayout;
    body->addLayout(left);
    body->addWidget(DBGrid1, 1);
    auto* column = new QVBoxLayout(this);
    column->addLayout(bar);
    column->addLayout(body, 1);

    // The only context-menu action changes the password of the operator whose code is in DBEdit1.
    auto* popup = new QAction(QStringLiteral("密码修改"), this);
    popup->setObjectName(QStringLiteral("N1"));
    addAction(popup);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(popup, &QAction::triggered, this, plat::guard(this, [this] { PasswordClick(); }));

    connect(DBEdit1, &QLineEdit::returnPressed, DBEdit2, qOverload<>(&QWidget::setFocus));
    connect(DBEdit2, &QLineEdit::returnPressed, DBEdit3, qOverload<>(&QWidget::setFocus));
    connect(DBEdit3, &QLineEdit::returnPressed, this, plat::guard(this, [this] { SaveClick(); }));
    // Typing turns None into Change but leaves New as it is, so a new operator is still inserted
    // after further edits.
    for (QLineEdit* box : {DBEdit1, DBEdit2, DBEdit3})
        connect(box, &QLineEdit::textEdited, this, plat::guard(this, [this] {
            if (m_pending == Pending::None)
                m_pending = Pending::Change;
        }));
    // Negative dataset rows mark the new row being typed, which has no stored scope or warehouse
    // to load.
    connect(DBGrid1, &plat::ListGrid::rowClicked, this, plat::guard(this, [this](int datasetRow) {
        if (datasetRow >= 0) // not the new row being typed
            rowClicked();
    }));
    // Leaving the new row for a stored operator, by click or key, drops the new one being typed.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, plat::guard(this, [this](const QModelIndex& current) {
        if (DBGrid1->newRowShown() && DBGrid1->datasetRow(current.row()) >= 0) {
            browseMode();
            showRow();
        }
    }));
    // The boxes show the grid's current row; moving to another row drops what was typed.
    connect(dbhouse->quserk, &plat::Dataset::currentChanged, this, plat::guard(this, [this] {
        // save() sets m_showing while it reopens and locates, so the intermediate row changes do
        // not reset the boxes; it calls showRow itself afterwards.
        if (m_showing)
            return;
        // Pending edits are dropped by browseMode before showRow overwrites the boxes.
        if (m_pending != Pending::None)
            browseMode();
        showRow();
    }));
    // The window starts in browse mode with the code and name boxes read-only. browseMode never
    // makes DBEdit3 read-only.
    browseMode();
}

// Opens the operator list, then fills the hidden warehouse list from jf_ckb. Index -1 leaves no
// warehouse chosen until a row is clicked.
void Tuserfm::firstShow()
{
    reopen();
    plat::Dataset& qcx = *dbhouse->qcx;
    qcx.open(QStringLiteral("select * from jf_ckb order by ckmc "));
    for (qcx.first(); !qcx.eof(); qcx.next())
        m_warehouse->addItem(qcx.text(QStringLiteral("ckmc")));
    qcx.close();
    m_warehouse->setCurrentIndex(-1);
}

void Tuserfm::closeDatasets()
{
    dbhouse->quserk->close();
}

void Tuserfm::reopen()
{
    dbhouse->quserk->open(QStringLiteral("select * from userk order by iid"));
}

// Only resets state and read-only flags; callers that need the boxes refreshed follow it with
// showRow.
void Tuserfm::browseMode()
{
    m_pending = Pending::None;
    DBGrid1->setNewRowShown(false);
    DBEdit1->setReadOnly(true);
    DBEdit2->setReadOnly(true);
}

void Tuserfm::showRow()
{
    const plat::Dataset& q = *dbhouse->quserk;
    DBEdit1->setText(q.text(QStringLiteral("dm")));
    DBEdit2->setText(q.text(QStringLiteral("loginuser")));
    DBEdit3->setText(q.text(QStringLiteral("userid")));
    // Reaching the administrator's row with the keys, not a click, must not leave its code open.
    if (isAdministrator(DBEdit1->text()))
        DBEdit1->setReadOnly(true);
}

// Stores the trimmed, upper-cased code, e.g. " admin" becomes "ADMIN", which locks the code box
// and is checked again by ModifyClick. It also loads the hidden scope and warehouse of the row.
void Tuserfm::rowClicked()
{
    const plat::Dataset& q = *dbhouse->quserk;
    if (!q.active() || q.isEmpty())
        return;
    m_clickedCode = q.text(QStringLiteral("dm")).trimmed().toUpper();
    DBEdit1->setReadOnly(m_clickedCode == QLatin1String("ADMIN"));
    m_scope->setCurrentIndex(q.asInteger(QStringLiteral("yfjejx")) != 0 ? 1 : 0);
    m_warehouse->setCurrentText(q.text(QStringLiteral("ckmc")));
}

// Pending::New makes save() insert even though a stored row is still current in quserk.
void Tuserfm::NewClick()
{
    // The new operator's empty row is the current one while it is typed.
    DBGrid1->setNewRowShown(true);
    m_pending = Pending::New;
    DBEdit1->setReadOnly(false);
    DBEdit2->setReadOnly(false);
    DBEdit1->clear();
    DBEdit2->clear();
    DBEdit3->clear();
    DBEdit1->setFocus();
}

// m_clickedCode keeps the last clicked row's code, so either the box text or that click being the
// administrator refuses the edit.
void Tuserfm::ModifyClick()
{
    if (isAdministrator(DBEdit1->text()) || m_clickedCode == QLatin1String("ADMIN")) {
        DBEdit1->setReadOnly(true);
        plat::showInfo(this, QStringLiteral("超级用户不能修改！"));
        return;
    }
    DBEdit1->setReadOnly(false);
    DBEdit2->setReadOnly(false);
}

void Tuserfm::CancelClick()
{
    browseMode();
    showRow();
}

void Tuserfm::SaveClick()
{
    plat::guarded(this, [this] { save(); });
}

// The order of checks is: required boxes, ID length, ID uniqueness, then the password dialog, then
// the write. For example, ID "7" is refused for its length, while "07" goes on to the uniqueness
// check.
void Tuserfm::save()
{
    const QString code = DBEdit1->text();
    const QString name = DBEdit2->text();
    const QString id = DBEdit3->text();
    if (!forms::requireText(DBEdit1, QStringLiteral("请输入用户代号!"), kHint)
        || !forms::requireText(DBEdit2, QStringLiteral("请输入用户姓名!"), kHint)
        || !forms::requireText(DBEdit3, QStringLiteral("请输入用户ID号!"), kHint))
        return;
    if (id.size() != 2) {
        forms::refuse(DBEdit3, QStringLiteral("输入用户ID号长度应为2位!"), kHint);
        return;
    }

    plat::Dataset& quserk = *dbhouse->quserk;
    // Also counts as new when no stored row is current, so a change typed against an empty or
    // closed list is inserted.
    const bool isNew = m_pending == Pending::New || !quserk.active() || quserk.isEmpty();
    const qint64 iid = isNew ? 0 : quserk.asInteger(QStringLiteral("iid"));
    // The old code is kept so the rights rows can follow a renamed operator.
    const QString oldCode = isNew ? QString() : quserk.text(QStringLiteral("dm"));

    // Two operators with one identifier would draw the same document numbers.
    plat::Dataset& qy = *dbhouse->qy;
    // When updating, the operator's own row is left out by iid; e.g. saving iid 5 with its own
    // userid "03" finds no clash.
    qy.setSql(isNew ? QStringLiteral("select * from userk where userid=:userid")
                    : QStringLiteral("select * from userk where userid=:userid and iid<>:iid"));
    qy.setText(QStringLiteral("userid"), id);
    if (!isNew)
        qy.setInteger(QStringLiteral("iid"), iid);
    qy.open();
    const bool taken = !qy.isEmpty();
    qy.close();
    if (taken) {
        plat::showInfo(this, QStringLiteral("用户ID不能重复！"));
        return;
    }

    // Every save asks for a password, a rename included, and replaces the stored hash with the new
    // one.
    TDialogfm dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return; // nothing is stored without a password
    const QString hash = plat::hashPassword(dialog.password());

    try {
        // Both statements run under one plat::Transaction and are committed together at
        // tx.commit().
        plat::Transaction tx(dbhouse->adoacccon);
        plat::Dataset& qup = *dbhouse->qup;
        if (isNew) {
            qup.setSql(QStringLiteral("insert into userk(dm,loginuser,userid,pd,yfjejx,ckmc) "
                                      "values(:dm,:loginuser,:userid,:pd,:yfjejx,:ckmc)"));
        } else {
            qup.setSql(QStringLiteral("update userk set dm=:dm,loginuser=:loginuser,userid=:userid,pd=:pd,"
                                      "yfjejx=:yfjejx,ckmc=:ckmc where iid=:iid"));
            qup.setInteger(QStringLiteral("iid"), iid);
        }
        qup.setText(QStringLiteral("dm"), code);
        qup.setText(QStringLiteral("loginuser"), name);
        qup.setText(QStringLiteral("userid"), id);
        qup.setText(QStringLiteral("pd"), hash);
        // Every saved operator gets yfjejx 1, which the login copies into GlobalSettings->strall.
        qup.setInteger(QStringLiteral("yfjejx"), 1);
        qup.setText(QStringLiteral("ckmc"), m_warehouse->currentText());
        qup.execSql();
        if (!isNew && oldCode != code) {
            // Rights belong to the code: they move with it, and nobody inherits them later.
            qup.setSql(QStringLiteral("update yhqxb set loginuser=:newcode where loginuser=:oldcode"));
            qup.setText(QStringLiteral("newcode"), code);
            qup.setText(QStringLiteral("oldcode"), oldCode);
            qup.execSql();
        }
        tx.commit();
    } catch (const plat::DbError& e) {
        browseMode();
        showRow();
        if (e.isUniqueViolation())
            plat::showInfo(this, QStringLiteral("用户重复，请重新输入!"), kHint);
        else
            plat::reportFailure(this, e);
        return;
    }

    // m_showing stops the currentChanged handler while the list reloads and moves to the saved
    // code; showRow then fills the boxes once.
    browseMode();
    m_showing = true;
    reopen();
    quserk.locate(QStringLiteral("dm"), code);
    m_showing = false;
    showRow();
}

void Tuserfm::DeleteClick()
{
    plat::guarded(this, [this] { remove(); });
}

// The count covers the whole userk table, so deleting is refused when exactly one operator exists.
// With zero rows the count is 0, and the empty-list check below stops it instead.
void Tuserfm::remove()
{
    plat::Dataset& pub = *dbhouse->pub;
    pub.open(QStringLiteral("select * from userk"));
    const int operators = pub.recordCount();
    pub.close();
    if (operators == 1) {
        plat::showInfo(this, QStringLiteral("系统至少要有一条用户登录记录!"), kHint);
        return;
    }
    plat::Dataset& quserk = *dbhouse->quserk;
    if (!quserk.active() || quserk.isEmpty()) {
        plat::showInfo(this, QStringLiteral("没有数据记录可删除了!"), kHint);
        return;
    }
    if (!plat::askYesNo(this, QStringLiteral("您确定要删除该记录吗？!"), kHint))
        return;
    // The confirmation is asked first; a new operator that was never stored is then just dropped.
    if (m_pending == Pending::New) {
        // The new operator was never stored: dropping it is all there is to delete.
        CancelClick();
        return;
    }
    const QString code = quserk.text(QStringLiteral("dm"));
    // This comparison is exact, unlike isAdministrator.
    if (code == kAdministrator) {
        plat::showInfo(this, QStringLiteral("超级用户，不能删除!"));
        return;
    }
    const int row = quserk.recNo();
    // Rights rows go before the operator row, in the same transaction, so no yhqxb rows stay keyed
    // to the deleted code.
    plat::Transaction tx(dbhouse->adoacccon);
    plat::Dataset& qup = *dbhouse->qup;
    qup.setSql(QStringLiteral("delete from yhqxb where loginuser=:dm"));
    qup.setText(QStringLiteral("dm"), code);
    qup.execSql();
    qup.setSql(QStringLiteral("delete from userk where iid=:iid"));
    qup.setInteger(QStringLiteral("iid"), quserk.asInteger(QStringLiteral("iid")));
    qup.execSql();
    tx.commit();
    browseMode();
    reopen();
    // Stays near the old position: with row 4 and 4 rows left, qMin gives 3, the last row.
    if (!quserk.isEmpty())
        quserk.moveTo(qMin(row, quserk.recordCount() - 1));
}

void Tuserfm::PasswordClick()
{
    plat::guarded(this, [this] { changePassword(); });
}

// The box lives in its own scope, so it is destroyed before any database work. The old password is
// checked against the stored pd of the code in DBEdit1, which may differ from the grid's row if
// the box was edited.
void Tuserfm::changePassword()
{
    QString oldPassword;
    QString newPassword;
    {
        Tmmlr1_fm box(this);
        box.exec();
        if (!box.confirmed())
            return;
        oldPassword = box.oldPassword();
        newPassword = box.newPassword();
    }
    plat::Dataset& pub = *dbhouse->pub;
    pub.setSql(QStringLiteral("select * from userk where dm= :sm"));
    pub.setText(QStringLiteral("sm"), DBEdit1->text());
    pub.open();
    // Both hashed and plain stored passwords are accepted here, and the new one is always stored
    // hashed.
    const bool found = !pub.isEmpty() && admin::passwordMatches(pub.text(QStringLiteral("pd")), oldPassword);
    pub.close();
    if (!found) {
        plat::showInfo(this, QStringLiteral("原密码输入不对！"));
        return;
    }
    plat::Transaction tx(dbhouse->adoacccon);
    // The update matches by dm, so every row with that code receives the new hash.
    pub.setSql(QStringLiteral("update userk set pd=:aaspd where dm=:qdsm"));
    pub.setText(QStringLiteral("aaspd"), plat::hashPassword(newPassword));
    pub.setText(QStringLiteral("qdsm"), DBEdit1->text());
    pub.execSql();
    tx.commit();
    plat::showInfo(this, QStringLiteral("密码成功更改！"));
}
