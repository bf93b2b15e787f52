/*
 * Builds a reference list window entirely from a ListWindowConfig: a search group of name box,
 * optional phone box and buttons, a sortable grid over a data-module dataset, and an optional
 * record count. Each button runs one member through a guarded handler. Search closes the dataset,
 * rebuilds its statement from the config's head, optional phone condition and tail, binds the
 * patterns and reopens it. Modify, delete and export act only when hasRows finds an open,
 * non-empty dataset, and after modify or delete the list is repositioned or read again.
 */
#include "listwindow.h"

#include "dbware.h"
#include "likepattern.h"
#include "guard.h"
#include "mainframe.h"
#include "messages.h"
#include "entrydialog.h"
#include "lookupcall.h"
#include "wraprow.h"
#include "xlsexport.h"

#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace forms {

ListButtons ListButtons::bitBtn()
{
    return {u"BitBtn1"_s, u"BitBtn2"_s, u"BitBtn3"_s, u"BitBtn6"_s, u"BitBtn4"_s, u"BitBtn5"_s, u"BitBtn7"_s};
}

ListButtons ListButtons::skin()
{
    return {u"spSkinButton4"_s, u"spSkinButton1"_s, u"spSkinButton2"_s, u"spSkinButton3"_s,
            u"spSkinButton7"_s, u"spSkinButton6"_s, u"spSkinButton5"_s};
}

ReferenceListWindow::ReferenceListWindow(const ListWindowConfig& config, QWidget* parent)
    : plat::ChildWindow(parent), m_config(config), m_dataset(dbhouse->*config.dataset)
{
    // Every method dereferences m_dataset, so the config's dataset member must point at an
    // existing dataset.
    Q_ASSERT(m_dataset);
    setWindowTitle(config.caption);

    auto* box = new QGroupBox(u"查询条件"_s, this);
    // The boxes, then the buttons: beside the boxes where the window is wide enough, on a row of
    // their own where it is not.
    auto* wrap = new WrapRow(box);
    auto* boxes = new QWidget(wrap);
    auto* row = new QHBoxLayout(boxes);
    row->setContentsMargins(0, 0, 0, 0);
    // Kept so that derived windows can append their own boxes to this row through searchRow.
    m_searchRow = row;
    row->addWidget(new QLabel(config.searchLabel, box));
    m_search = new QLineEdit(box);
    m_search->setObjectName(u"Edit1"_s);
    plat::setBoxContent(m_search, config.searchContent);
    row->addWidget(m_search);
    if (!config.phoneLabel.isEmpty()) {
        row->addWidget(new QLabel(config.phoneLabel, box));
        m_phone = new QLineEdit(box);
        m_phone->setObjectName(u"Edit2"_s);
        plat::setBoxContent(m_phone, plat::ContentKind::Phone);
        row->addWidget(m_phone);
    }
    auto* buttons = new QWidget(wrap);
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    const ListButtons& b = config.buttons;
    // Both branches give a visible 查询 that runs search; with searchInIni there is also a hidden
    // button named ini, which button("ini") finds, running the same search.
    if (config.searchInIni) {
        // The hidden button that holds the search; the visible 查询 presses it.
        QPushButton* ini = addButton(buttonRow, u"ini"_s, u"ini"_s, [this] { search(); });
        ini->hide();
        addButton(buttonRow, b.search, u"查询"_s, [this] { search(); });
    } else {
        addButton(buttonRow, b.search, u"查询"_s, [this] { search(); });
    }
    addButton(buttonRow, b.add, u"新增"_s, [this] { addNew(); });
    if (config.modifyDialog)
        addButton(buttonRow, b.modify, u"修改"_s, [this] { modify(); });
    addButton(buttonRow, b.remove, u"删除"_s, [this] { remove(); });
    addButton(buttonRow, b.exportXls, u"导出Excel"_s, [this] { exportRows(); });
    addButton(buttonRow, b.close, u"返回"_s, [this] { close(); });
    wrap->addPart(boxes);
    wrap->addPart(buttons);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(wrap);
    // An import button exists when a dialog class is named or importHidden is set; with
    // importHidden it is created but kept hidden, so button(name) still finds it.
    if (!config.importDialog.isEmpty() || config.importHidden) {
        auto* second = new QHBoxLayout;
        QPushButton* import = addButton(second, b.import, u"导入数据"_s, [this] { openImport(); });
        import->setVisible(!config.importHidden);
        second->addStretch();
        boxLayout->addLayout(second);
    }

    m_grid = new plat::ListGrid(this);
    m_grid->setObjectName(config.gridName);
    m_grid->setColumns(config.columns);
    m_grid->setDataset(m_dataset);
    m_grid->setRowNumbersVisible(true);
    m_grid->setSortingAllowed(true);
    // Only windows with a modify dialog record the clicked row's iid into CurrentRowId, which
    // modify uses afterwards to return to that row.
    if (config.modifyDialog) {
        connect(m_grid, &plat::ListGrid::rowClicked, this, plat::guard(this, [this] {
            if (hasRows())
                CurrentRowId = m_dataset->asInteger(u"iid"_s);
        }));
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(m_grid, 1);
    if (config.showsCount) {
        auto* status = new QStatusBar(this);
        status->setObjectName(u"sb1"_s);
        status->setSizeGripEnabled(false);
        status->addWidget(new QLabel(u"总记录数："_s, status));
        m_count = new QLabel(status);
        m_count->setMinimumWidth(120);
        status->addWidget(m_count);
        layout->addWidget(status);
        // The count follows the list whenever its rows are read again: by a search, and by the
        // refresh after a save or a delete. A long result is counted once every row is in.
        const auto showCount = [this] {
            // While the dataset is still reading, the count stays blank rather than partial; after
            // readFinished with 250 rows the label shows 250.
            m_count->setText(m_dataset->reading() ? QString() : QString::number(m_dataset->recordCount()));
        };
        connect(m_dataset, &plat::Dataset::opened, this, plat::guard(this, showCount));
        connect(m_dataset, &plat::Dataset::readFinished, this, plat::guard(this, showCount));
    }
}

QPushButton* ReferenceListWindow::addButton(QLayout* row, const QString& name, const QString& caption,
                                            std::function<void()> handler)
{
    QPushButton* button = makeGuardedButton(this, name, caption, std::move(handler));
    row->addWidget(button);
    return button;
}

QPushButton* ReferenceListWindow::button(const QString& name) const
{
    return findChild<QPushButton*>(name);
}

QString ReferenceListWindow::countText() const
{
    // Empty when the window was built without showsCount.
    return m_count ? m_count->text() : QString();
}

void ReferenceListWindow::firstShow()
{
    if (m_config.emptiesSearchBoxWhenShown)
        m_search->clear();
    // The first show always searches, so the list starts filled; with the box emptied, every
    // parameter gets the pattern of empty text.
    search();
}

void ReferenceListWindow::closeDatasets()
{
    m_dataset->close();
}

QString ReferenceListWindow::searchPattern(const QString& text) const
{
    return m_config.prefixSearch ? plat::likePrefix(text) : plat::likeContains(text);
}

QString ReferenceListWindow::searchStatement() const
{
    const bool byPhone = m_phone && !m_phone->text().isEmpty();
    // The phone condition goes between head and tail only when the phone box exists and holds
    // text; bindSearch applies the same test, so the statement and the bound phone parameter
    // always agree.
    return m_config.searchHead + (byPhone ? m_config.phoneCondition : QString()) + m_config.searchTail;
}

void ReferenceListWindow::bindSearch(plat::Dataset& dataset) const
{
    // Every search parameter receives the same pattern of the name box; with prefixSearch "张"
    // binds "张%", otherwise "%张%".
    for (const QString& param : m_config.searchParams)
        dataset.setText(param, searchPattern(m_search->text()));
    if (m_phone && !m_phone->text().isEmpty())
        dataset.setText(m_config.phoneParam, plat::likeContains(m_phone->text()));
}

void ReferenceListWindow::search()
{
    // The dataset is closed before its statement and parameters change, then opened to run the new
    // query.
    m_dataset->close();
    m_dataset->setSql(searchStatement());
    bindSearch(*m_dataset);
    m_dataset->open();
}

void ReferenceListWindow::addNew()
{
    std::unique_ptr<QDialog> dialog(m_config.newDialog(this));
    dialog->exec();
}

void ReferenceListWindow::modify()
{
    if (!hasRows())
        return;
    const QString& key = m_config.modifyReturnKey;
    // Read before the dialog runs, so the row it opened can be found again by this key value
    // afterwards.
    const QString opened = key.isEmpty() ? QString() : m_dataset->text(key);
    std::unique_ptr<QDialog> dialog(m_config.modifyDialog(this, *m_dataset));
    dialog->exec();
    // The dialog is destroyed before repositioning, so the locate sees the dataset as the dialog
    // left it.
    dialog.reset();
    if (!key.isEmpty()) {
        if (m_dataset->active())
            m_dataset->locate(key, opened);
        return;
    }
    // Back to the row last clicked. A row the dialog stored anew has a new iid: then nothing
    // matches and the list stays where the refresh left it.
    m_grid->locateIid(CurrentRowId);
}

void ReferenceListWindow::remove()
{
    if (!hasRows())
        return;
    // A no answer leaves the list untouched.
    if (!plat::askYesNo(this, m_config.deleteQuestion))
        return;
    deleteCurrentRow();
    // Either way the list is read again so the deleted row disappears: searchesAfterDelete reruns
    // the search with the boxes' current text, otherwise the same statement is reopened.
    if (m_config.searchesAfterDelete) {
        search();
    } else {
        m_dataset->close();
        m_dataset->open();
    }
}

void ReferenceListWindow::deleteCurrentRow()
{
    // The delete runs on the shared qup dataset, not on the listed one, binding the current row's
    // iid into deleteSql.
    plat::Dataset& qup = *dbhouse->qup;
    qup.setSql(m_config.deleteSql);
    qup.setInteger(u"iid"_s, m_dataset->asInteger(u"iid"_s));
    qup.execSql();
}

void ReferenceListWindow::exportRows()
{
    if (hasRows())
        ExportToXls(m_dataset, m_grid);
}

void ReferenceListWindow::openImport()
{
    // The import dialogs register themselves by class name.
    if (const auto factory = plat::WindowRegistry::instance().dialog(m_config.importDialog)) {
        // When no dialog is registered under importDialog, nothing opens.
        std::unique_ptr<QDialog> dialog(factory(this));
        dialog->exec();
    }
}

} // namespace forms
