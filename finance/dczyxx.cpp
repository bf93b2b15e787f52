/*
 * Searches, picks, deletes and learns the saved summary texts in table x_zyb, and all of it runs
 * through datasets shared on dbhouse. openSearch reopens qzy with a LIKE pattern, and the dialog's
 * grid shows qzy directly. PickSummary reads the chosen row from qzy after the dialog has closed,
 * so the grid's current row is the only link between picking and copying. Deleting uses qup and
 * learning uses qcx and qins, so qzy's open search is not disturbed by them.
 */
#include "dczyxx.h"

#include "dbcause.h"
#include "dberror.h"
#include "dbware.h"
#include "guard.h"
#include "likepattern.h"
#include "listgrid.h"
#include "messages.h"
#include "pushbutton.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const QString SearchSql = QStringLiteral("select * from x_zyb where zymc like :zymc order by zymc ");

// Closes qzy before setting the SQL and the parameter so they apply to a fresh query; the result
// stays open in qzy for the grid and the caller.
void openSearch(const QString& pattern)
{
    plat::Dataset& qzy = *dbhouse->qzy;
    qzy.close();
    qzy.setSql(SearchSql);
    qzy.setText(QStringLiteral("zymc"), pattern);
    qzy.open();
}

} // namespace

TFormdczyxx::TFormdczyxx(QWidget* parent) : plat::WorkDialog(parent)
{
    setObjectName(QStringLiteral("Formdczyxx"));
    setWindowTitle(QStringLiteral("摘要信息查询"));
    resize(460, 420);

    auto* group = new QGroupBox(QStringLiteral("查询条件"), this);
    auto* row = new QHBoxLayout(group);
    row->addWidget(new QLabel(QStringLiteral("摘要名称"), group));
    Edit1 = new QLineEdit(group);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    row->addWidget(Edit1);
    row->addWidget(new QLabel(QStringLiteral("(支持模糊查询)"), group));
    QPushButton* search = plat::pushButton(group, QStringLiteral("spSkinButton1"), QStringLiteral("查询"));
    row->addWidget(search);

    DBGrid1 = new plat::ListGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataset(dbhouse->qzy);
    DBGrid1->setFindEnabled(false);
    DBGrid1->setColumns({{QStringLiteral("zymc"), QStringLiteral("摘要名称"), 360}});
    // The filter is needed so that Enter in the grid chooses the row instead of pressing an
    // auto-default button.
    DBGrid1->installEventFilter(this);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, plat::guard(this, [this] { choose(); }));

    QPushButton* pick = plat::pushButton(this, QStringLiteral("BitBtn1"), QStringLiteral("选择"));
    QPushButton* back = plat::pushButton(this, QStringLiteral("BitBtn2"), QStringLiteral("返回"));
    QPushButton* remove = plat::pushButton(this, QStringLiteral("BitBtn3"), QStringLiteral("删除"));
    // Enter presses the button that has the focus, and Enter in the name box searches.
    for (QPushButton* b : {search, pick, back, remove})
        b->setAutoDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(pick);
    buttons->addWidget(remove);
    buttons->addWidget(back);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);

    connect(search, &QPushButton::clicked, this, plat::guard(this, &TFormdczyxx::spSkinButton1Click));
    // 选择 closes without checking for a row, so PickSummary checks qzy again before copying.
    connect(pick, &QPushButton::clicked, this, plat::guard(this, [this] { done(ResultYes); }));
    connect(back, &QPushButton::clicked, this, plat::guard(this, [this] { done(ResultNo); }));
    connect(remove, &QPushButton::clicked, this, plat::guard(this, &TFormdczyxx::BitBtn3Click));
}

void TFormdczyxx::showEvent(QShowEvent* event)
{
    plat::WorkDialog::showEvent(event);
    // Focus starts on the grid, so Enter picks the current row at once.
    DBGrid1->setFocus();
}

bool TFormdczyxx::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            choose();
            // Returning true consumes the key, so Enter is not also handled elsewhere.
            return true;
        }
    }
    return plat::WorkDialog::eventFilter(watched, event);
}

void TFormdczyxx::choose()
{
    plat::Dataset& qzy = *dbhouse->qzy;
    // With no open or non-empty result, Enter and double click leave the dialog open.
    if (qzy.active() && !qzy.isEmpty())
        done(ResultYes);
}

void TFormdczyxx::spSkinButton1Click()
{
    try {
        // The dialog's own search always matches at the start of the text, whatever Match
        // PickSummary used.
        openSearch(plat::likePrefix(Edit1->text()));
    } catch (const plat::DbError& e) {
        plat::reportFailure(this, e);
    }
}

void TFormdczyxx::BitBtn3Click()
{
    plat::Dataset& qzy = *dbhouse->qzy;
    if (!qzy.active() || qzy.isEmpty())
        return;
    try {
        // The iid is read from qzy's current row, and the delete runs on the separate qup.
        const qint64 iid = qzy.asInteger(QStringLiteral("iid"));
        plat::Dataset& qup = *dbhouse->qup;
        qup.close();
        qup.setSql(QStringLiteral("delete from x_zyb where iid= :iid "));
        qup.setInteger(QStringLiteral("iid"), iid);
        qup.execSql();
        // The refresh re-runs the search so the deleted row leaves the list; on a database error
        // the message is shown and the list is left as it was.
        qzy.refresh();
    } catch (const plat::DbError& e) {
        plat::reportFailure(this, e);
    }
}

namespace summary {

void PickSummary(QWidget* parent, QLineEdit* box, Match match)
{
    const QString text = box->text();
    try {
        openSearch(match == Match::Contains ? plat::likeContains(text) : plat::likePrefix(text));
    } catch (const plat::DbError& e) {
        plat::reportFailure(parent, e);
        return;
    }
    plat::Dataset& qzy = *dbhouse->qzy;
    if (qzy.isEmpty())
        return;
    // For example, if "运费" matches a single remembered text, that text is copied without opening
    // the dialog.
    if (qzy.recordCount() == 1) {
        box->setText(qzy.text(QStringLiteral("zymc")));
        return;
    }
    {
        TFormdczyxx dialog(parent);
        // qzy is checked again because the clerk may have searched or deleted inside the dialog
        // and left it empty.
        if (dialog.exec() == TFormdczyxx::ResultYes && qzy.active() && !qzy.isEmpty())
            box->setText(qzy.text(QStringLiteral("zymc")));
    }
    // The braces end the dialog, and its grid on qzy, before qzy is closed.
    qzy.close();
}

void LearnSummary(const QString& text)
{
    // An empty summary is never stored.
    if (text.isEmpty())
        return;
    try {
        plat::Dataset& qcx = *dbhouse->qcx;
        qcx.close();
        qcx.setSql(QStringLiteral("select count(*) as expr1001 from x_zyb where zymc= :zymc "));
        qcx.setText(QStringLiteral("zymc"), text);
        qcx.open();
        const qint64 count = qcx.asInteger(QStringLiteral("expr1001"));
        qcx.close();
        // A text that already has a row is not inserted again.
        if (count != 0)
            return;
        plat::Dataset& qins = *dbhouse->qins;
        qins.close();
        qins.setSql(QStringLiteral("insert into x_zyb(zymc) values(:zymc)"));
        qins.setText(QStringLiteral("zymc"), text);
        qins.execSql();
    } catch (const plat::DbError&) {
        // A summary that could not be remembered only means it is typed again next time.
    }
}

} // namespace summary
