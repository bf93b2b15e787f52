// 系统初始化: lets the administrator empty the documents and master data of the server database, to start afresh.
#include "xtcsh.h"

#include "dbware.h"
#include "guard.h"
#include "messages.h"
#include "progress.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

// Built once, on the first call, as a function-local static. Each group's tables are deleted
// before the next group's, and after a group the bar moves to its number: 20, 40, 60, 70, 99, and
// finally 100, the bar's maximum.
const QList<TFormxtcsh::Step>& TFormxtcsh::steps()
{
    static const QList<Step> list = {
        {{"jf_dhmxb", "jf_khzlb", "jf_xhgmb"}, 20},
        {{"w_cljyxxb", "w_clxxb", "w_fpb", "w_gysmcb", "w_hchzb", "w_hcmxb", "w_hkb", "dd_hkb"}, 40},
        {{"w_ksaddrb", "w_jsaddrb", "w_jsyb", "w_jyzmcb", "w_kczb", "w_khmcb"}, 60},
        {{"w_kxxb", "w_pcb", "w_qtkzb", "w_spmcb", "w_wdclxxb"}, 70},
        {{"w_wxcmcb", "w_wxhzb", "w_wxmxb", "w_yshzb", "w_ysmxb", "w_sfxmb"}, 99},
        {{"x_cwhzb", "x_cwmxb"}, 100},
    };
    return list;
}

TFormxtcsh::TFormxtcsh(QWidget* parent) : plat::ChildWindow(parent)
{
    setTitleButtons(TitleButtons::None);
    setObjectName(QStringLiteral("Formxtcsh"));
    setWindowTitle(QStringLiteral("系统初始化"));

    auto* picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    auto* warning = new QLabel(QStringLiteral("注意：\n系统如果被初始化，则原有的\n数据将被清空，且不可恢复！"), this);
    warning->setStyleSheet(QStringLiteral("color: red; font-size: 14pt;"));
    pg1 = new QProgressBar(this);
    pg1->setObjectName(QStringLiteral("pg1"));
    pg1->setRange(0, 100);
    pg1->setValue(0);
    BitBtn1 = new QPushButton(QStringLiteral("初始化"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("返回"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addWidget(warning, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addWidget(pg1);
    column->addLayout(buttons);
    column->addStretch(1);

    // Only the initialise button goes through plat::guard; 返回 closes the window directly.
    connect(BitBtn1, &QPushButton::clicked, this, plat::guard(this, [this] { BitBtn1Click(); }));
    connect(BitBtn2, &QPushButton::clicked, this, &QWidget::close);
}

void TFormxtcsh::BitBtn1Click()
{
    if (!plat::askYesNo(this, QStringLiteral("您确定要初始化吗？")))
        return;
    // emptied becomes true only when initialise() runs to its end inside plat::guarded. A failure
    // anywhere in it therefore resets the bar and keeps the window open instead of announcing
    // success.
    bool emptied = false;
    plat::guarded(this, [&] {
        initialise();
        emptied = true;
    });
    if (!emptied) {
        // Rolled back: nothing was emptied, and the window stays open.
        pg1->setValue(0);
        return;
    }
    plat::showInfo(this, QStringLiteral("数据清除成功！"));
    pg1->setValue(0);
    close();
}

void TFormxtcsh::initialise()
{
    plat::ProgressReporter progress(pg1);
    // 100 steps, matching the 0 to 100 range the constructor gives the bar.
    progress.start(100);
    // All or nothing: a failing delete rolls every earlier one back.
    plat::Transaction tx(dbhouse->adoacccon);
    plat::Dataset& qup = *dbhouse->qup;
    for (const Step& step : steps()) {
        for (const QString& table : step.tables)
            qup.execSql(QStringLiteral("delete from ") + table + QStringLiteral(" "));
        // For example, after the three jf_ tables the bar reads 20, and after the eight w_ and dd_
        // tables of the second group it reads 40.
        progress.moveTo(step.progress);
    }
    // Commits only once all six groups are deleted; the bar is finished after that.
    tx.commit();
    progress.finish();
}
