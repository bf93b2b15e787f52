/*
 * Shared workbook-import pieces. chooseWorkbook picks the file. runImportShowingErrors turns the
 * two caught exception types into a shown message and a false result. sampleView renders a sample
 * as a fixed-height read-only table. ReferenceImportDialog assembles these from its config: Label2
 * opens the template folder, and BitBtn1 chooses a workbook, runs a copy of the configured import
 * with a progress bar, refreshes the list dataset and closes the dialog.
 */
#include "importdialog.h"

#include "apppaths.h"
#include "celltip.h"
#include "clicklabel.h"
#include "dbware.h"
#include "dbcause.h"
#include "dberror.h"
#include "guard.h"
#include "importsamples.h"
#include "messages.h"
#include "progress.h"
#include "shell.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace md {

// Opens in the program's folder, which is where WriteImportSamples puts the samples and their
// template folder.
QString chooseWorkbook(QWidget* owner)
{
    plat::FileRequest request;
    request.kind = plat::FileRequest::Open;
    request.directory = plat::programDir();
    request.filters = {QStringLiteral("Excel文件(*.xls)"), QStringLiteral("所有文件(*.*)")};
    request.defaultSuffix = QStringLiteral("xls");
    return plat::chooseFile(owner, request).path;
}

bool runImportShowingErrors(SheetImport& import, const QString& path, QProgressBar* bar, QWidget* owner)
{
    // Only UserError and DbError are caught here; any other exception reaches the caller.
    try {
        import.run(path, dbhouse->adoacccon);
        return true;
    } catch (const plat::UserError& e) {
        // The bar is emptied before the message, so a half-filled bar is not left behind the
        // error.
        bar->setValue(0);
        plat::showError(owner, e.text());
    } catch (const plat::DbError& e) {
        bar->setValue(0);
        plat::reportFailure(owner, e);
    }
    return false;
}

QTableWidget* sampleView(const QString& file, QWidget* parent)
{
    // An unknown file gives an empty SampleTable, and with it a view of zero rows and zero
    // columns.
    const SampleTable sample = sampleTable(file);
    auto* view = new QTableWidget(int(sample.rows.size()), int(sample.headings.size()), parent);
    view->setObjectName(QStringLiteral("sample"));
    view->setHorizontalHeaderLabels(sample.headings);
    // A row shorter than the headings leaves its trailing cells without items.
    for (int r = 0; r < sample.rows.size(); ++r)
        for (int c = 0; c < sample.rows[r].size(); ++c)
            view->setItem(r, c, new QTableWidgetItem(sample.rows[r][c]));
    // The view is for display only: it cannot be edited, selected or focused.
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setFocusPolicy(Qt::NoFocus);
    // Rows are the font height plus 6 pixels, so a 14-pixel font gives 20-pixel rows.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->verticalHeader()->hide();
    view->resizeColumnsToContents();
    view->horizontalHeader()->setStretchLastSection(true);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    plat::tipCutCells(view);
    // As high as its rows: the whole sample in view.
    const int rows = view->verticalHeader()->length() + view->horizontalHeader()->sizeHint().height();
    view->setFixedHeight(rows + 2 * view->frameWidth());
    return view;
}

QString ReferenceImportDialog::templateFolder()
{
    return QDir(plat::programDir()).filePath(QStringLiteral("导入模板"));
}

ReferenceImportDialog::ReferenceImportDialog(ImportDialogConfig config, QWidget* owner)
    : forms::EntryDialog(owner), m_config(std::move(config))
{
    // Only its own buttons and the title bar close the dialog.
    setSwallowedKeys(Swallows::EscapeOnly);
    setWindowTitle(m_config.caption);
    // The window has a fixed 670 by 290 size.
    setFixedSize(670, 290);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* format = new forms::ClickLabel(m_config.formatLabel, this);
    format->setObjectName(QStringLiteral("Label2"));
    connect(format, &forms::ClickLabel::clicked, this, plat::guard(this, [this] { Label2Click(); }));
    QPushButton* run = makeButton(QStringLiteral("BitBtn1"), m_config.importButton, [this] { BitBtn1Click(); });
    top->addWidget(format);
    top->addStretch();
    top->addWidget(run);
    layout->addLayout(top);

    // Labels of this dialog that play no part; kept hidden.
    for (const QString& text : {QStringLiteral("节点编号："), QStringLiteral("父节点编号："), QStringLiteral("类别名称："),
                                QStringLiteral("父节点名称："), QStringLiteral("请选择"), QStringLiteral("请选择"),
                                QStringLiteral("请选择"), QStringLiteral("请选择")}) {
        auto* unused = new QLabel(text, this);
        unused->hide();
    }

    // The sample comes from templateOf(formatLabel). "驾驶员记录导入格式" becomes "导入模板/驾驶员记录导入格式.xls",
    // which equals driverTemplate(). A label that matches no entry in samples() shows an empty
    // table.
    layout->addWidget(sampleView(templateOf(m_config.formatLabel), this));
    layout->addStretch();
    layout->addWidget(new QLabel(QStringLiteral("提示：基础资料导入的主要功能是：将事先以Excel编辑好的固定格式导入到软件相应的资料档案中，请严格参照"), this));
    layout->addWidget(new QLabel(QStringLiteral("上方的样例格式进行编辑后再导入,如格式不同，则会发生数据导入错误！"), this));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("pg1"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    layout->addWidget(m_progress);
}

void ReferenceImportDialog::Label2Click()
{
    // Opens the whole template folder rather than a single workbook.
    plat::openLocalPath(templateFolder());
}

void ReferenceImportDialog::BitBtn1Click()
{
    const QString path = chooseWorkbook(this);
    if (path.isEmpty())
        return;

    // The import is copied from the config, so the callbacks set below never stay in m_config and
    // each click starts from the configured import.
    SheetImport import = m_config.import;
    // The callbacks hold progress by reference; it lives only until this handler returns, which is
    // after the import has finished running.
    plat::ProgressReporter progress(m_progress);
    import.started = [&progress](int rows) { progress.start(rows); };
    import.progress = [&progress](int) { progress.step(); };
    if (!runImportShowingErrors(import, path, m_progress, this))
        return;
    progress.finish();

    // The list behind the dialog shows the imported rows; a refresh that fails is not the
    // import's failure.
    try {
        (dbhouse->*m_config.listDataset)->refresh();
    } catch (const plat::DbError&) {
    }
    plat::showInfo(this, QStringLiteral("导入成功"));
    m_progress->setValue(0);
    // Only a successful import closes the dialog. After a failure it stays open for another
    // attempt.
    accept();
}

} // namespace md
