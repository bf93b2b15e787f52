// 导入资料信息: lets the clerk load goods and customer profiles from prepared workbooks, each row replacing the stored profile with its key, and open the two sample workbooks.
#include "dyzl.h"

#include "importdialog.h"
#include "importsamples.h"

#include "apppaths.h"
#include "clicklabel.h"
#include "dbware.h"
#include "guard.h"
#include "importdialog.h"
#include "importsamples.h"
#include "messages.h"
#include "progress.h"
#include "profileimports.h"
#include "shell.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// Buttons sit in grid row 0 and their sample labels in row 1 of the same column. Below them come
// the two sample tables, the hint text and the progress bar.
TFormdyzl::TFormdyzl(QWidget* owner) : forms::EntryDialog(owner)
{
    // Only 返回 closes the window.
    setSwallowedKeys(Swallows::EscapeOnly);
    setObjectName(QStringLiteral("Formdyzl"));
    setWindowTitle(QStringLiteral("导入资料信息"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // A null handler gives an empty std::function; only the two hidden buttons are made that way.
    auto addButton = [&](const QString& name, const QString& caption, int column, void (TFormdyzl::*handler)()) {
        QPushButton* b = makeButton(name, caption, handler ? std::function<void()>([this, handler] { (this->*handler)(); })
                                                           : std::function<void()>());
        grid->addWidget(b, 0, column);
        return b;
    };
    auto addLabel = [&](const QString& name, const QString& caption, int column, void (TFormdyzl::*handler)()) {
        auto* l = new forms::ClickLabel(caption, this);
        l->setObjectName(name);
        connect(l, &forms::ClickLabel::clicked, this, plat::guard(this, [this, handler] { (this->*handler)(); }));
        grid->addWidget(l, 1, column);
        return l;
    };
    addButton(QStringLiteral("spSkinButton1"), QStringLiteral("导入商品信息"), 0, &TFormdyzl::spSkinButton1Click);
    addButton(QStringLiteral("spSkinButton2"), QStringLiteral("导入客户信息"), 1, &TFormdyzl::spSkinButton2Click);
    // Columns 2 and 3 are built but hidden, so only the goods and customer imports can be used.
    addButton(QStringLiteral("spSkinButton3"), QStringLiteral("导入学习车型信息"), 2, nullptr)->hide();
    addButton(QStringLiteral("spSkinButton4"), QStringLiteral("导入车辆信息"), 3, nullptr)->hide();
    addButton(QStringLiteral("spSkinButton5"), QStringLiteral("返回"), 4, &TFormdyzl::spSkinButton5Click);
    addLabel(QStringLiteral("Label1"), QStringLiteral("导入商品信息格式"), 0, &TFormdyzl::Label1Click);
    addLabel(QStringLiteral("Label2"), QStringLiteral("客户信息导入格式"), 1, &TFormdyzl::Label2Click);
    addLabel(QStringLiteral("Label3"), QStringLiteral("学习车型导入格式"), 2, &TFormdyzl::Label3Click)->hide();
    addLabel(QStringLiteral("Label4"), QStringLiteral("学习车型导入格式"), 3, &TFormdyzl::Label4Click)->hide();
    layout->addLayout(grid);
    // The goods sample is shown first, then the customer sample, matching the button order.
    for (const QString& file : {md::goodsSample(), md::customerSample()})
        layout->addWidget(md::sampleView(file, this));
    layout->addStretch();
    layout->addWidget(new QLabel(QStringLiteral("提示：基础资料导入的主要功能是：将事先以Excel编辑好的固定格式导入到软件相应的资料档案中，请严格参照"), this));
    layout->addWidget(new QLabel(QStringLiteral("上方的样例格式进行编辑后再导入,如格式不同，则会发生数据导入借误！"), this));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("pg1"));
    m_progress->setValue(0);
    layout->addWidget(m_progress);
    // 670 wide as before; high enough for both samples.
    setFixedSize(670, std::max(290, sizeHint().height()));
}

// A "no" to the question or a cancelled file choice returns before the bar is touched.
void TFormdyzl::runImport(const QString& question, md::SheetImport import)
{
    if (!plat::askYesNo(this, question))
        return;
    const QString path = md::chooseWorkbook(this);
    if (path.isEmpty())
        return;

    // The workbook's headings stand in its first row; the bar counts rows as the spreadsheet
    // numbers them.
    import.firstRow = 1;
    plat::ProgressReporter progress(m_progress);
    import.started = [&progress](int rows) { progress.start(rows); };
    import.progress = [&progress](int row) { progress.moveTo(row + 1); };
    // On failure the helper has already emptied the bar and shown the message.
    if (!md::runImportShowingErrors(import, path, m_progress, this))
        return;
    progress.finish();
    plat::showInfo(this, QStringLiteral("导入成功！"));
    // The bar is emptied after the success message, ready for the next import.
    m_progress->setValue(0);
}

void TFormdyzl::spSkinButton1Click()
{
    runImport(QStringLiteral("您确定要重新导入配件信息吗，如果是，则原有的配件信息数据会被清除"), md::goodsImport());
}

void TFormdyzl::spSkinButton2Click()
{
    runImport(QStringLiteral("您确定要重新导入客户信息吗，如果是，则原有的客户信息数据会被清除"), md::customerImport());
}

void TFormdyzl::spSkinButton5Click()
{
    close();
}

void TFormdyzl::Label1Click()
{
    // This file name matches goodsSample(), so it opens the workbook that WriteImportSamples
    // writes.
    plat::openLocalPath(QDir(plat::programDir()).filePath(QStringLiteral("配件信息.xls")));
}

void TFormdyzl::Label2Click()
{
    // This file name matches customerSample().
    plat::openLocalPath(QDir(plat::programDir()).filePath(QStringLiteral("客户信息表.xls")));
}

void TFormdyzl::Label3Click()
{
    // The excel/dygs workbooks are not among the files WriteImportSamples writes, and the labels
    // that open them are hidden.
    plat::openLocalPath(QDir(plat::programDir()).filePath(QStringLiteral("excel/dygs/学习车型.xls")));
}

void TFormdyzl::Label4Click()
{
    plat::openLocalPath(QDir(plat::programDir()).filePath(QStringLiteral("excel/dygs/车辆信息.xls")));
}
