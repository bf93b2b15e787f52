/*
 * Builds a modal lookup over a dataset the caller has usually filled already: a search box with
 * 查询, confirm, cancel and an optional add button, and a grid over the same dataset. The button
 * names depend on vehicleButtons, so code that finds buttons by name must follow that choice.
 * Searching goes through LookupConfig::search, which reruns searchSql into the dataset, so the
 * grid and the caller see the same rows and current row.
 */
#include "lookupdialog.h"

#include "dbware.h"
#include "guard.h"
#include "likepattern.h"
#include "lookupcall.h"
#include "wheelrows.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace forms {

LookupDialog::LookupDialog(const LookupConfig& config, plat::Dataset* dataset, QWidget* owner)
    : EntryDialog(owner), m_config(config), m_dataset(dataset ? dataset : dbhouse->*config.dataset)
{
    Q_ASSERT(m_dataset);
    setWindowTitle(config.caption);

    auto* box = new QGroupBox(u"查询条件"_s, this);
    box->setObjectName(u"GroupBox1"_s);
    auto* row = new QHBoxLayout(box);
    row->addWidget(new QLabel(config.label, box));
    m_search = new QLineEdit(box);
    m_search->setObjectName(u"Edit1"_s);
    row->addWidget(m_search, 1);
    auto addButton = [&](const QString& name, const QString& caption, std::function<void()> handler) {
        row->addWidget(makeButton(name, caption, std::move(handler)));
    };
    const bool v = config.vehicleButtons;
    addButton(v ? u"BitBtn3"_s : u"BitBtn1"_s, u"查询"_s, [this] { search(); });
    addButton(v ? u"BitBtn1"_s : u"BitBtn2"_s, v ? u"确定"_s : u"选择"_s, [this] { confirm(); });
    addButton(v ? u"BitBtn2"_s : u"BitBtn3"_s, u"取消"_s, [this] { done(Cancelled); });
    if (config.addDialog)
        addButton(u"BitBtn4"_s, config.addButtonCaption, [this] { addRecord(); });

    m_grid = new plat::ListGrid(this);
    m_grid->setObjectName(u"DBGrid1"_s);
    m_grid->setColumns(config.columns);
    m_grid->setDataset(m_dataset);
    m_grid->setRowNumbersVisible(true);
    m_grid->setSortingAllowed(false);
    m_grid->setFindEnabled(false);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Double click and Enter confirm through confirmFromGrid, which with confirmNeedsRows ignores
    // them on a closed or empty dataset; the confirm button confirms unconditionally.
    connect(m_grid, &plat::ListGrid::rowDoubleClicked, this, plat::guard(this, [this] { confirmFromGrid(); }));
    connect(m_grid, &plat::ListGrid::enterPressed, this, plat::guard(this, [this] { confirmFromGrid(); }));
    new WheelRowMover(m_grid, this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(m_grid, 1);
    if (config.resizable)
        resize(config.size);
    else
        setFixedSize(config.size);
}

void LookupDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // After QDialog has given the focus to its first widget.
    QTimer::singleShot(0, this, plat::guard(this, [this] {
        if (m_config.focusInGrid)
            m_grid->setFocus();
        else
            m_search->setFocus();
    }));
}

void LookupConfig::search(plat::Dataset& into, const QString& text) const
{
    into.close();
    into.setSql(searchSql);
    // Every parameter gets the contains pattern of the same text; typing 张 binds "%张%" to both
    // khmc and pyzjh.
    for (const QString& param : searchParams)
        into.setText(param, plat::likeContains(text));
    into.open();
}

void LookupDialog::search()
{
    m_config.search(*m_dataset, m_search->text());
}

void LookupDialog::confirmFromGrid()
{
    if (m_config.confirmNeedsRows && (!m_dataset->active() || m_dataset->isEmpty()))
        return;
    confirm();
}

void LookupDialog::addRecord()
{
    {
        std::unique_ptr<QDialog> dialog(m_config.addDialog(this));
        plat::guarded(this, [&] { dialog->exec(); });
    }
    // Runs after the add dialog has been destroyed, reloading the rows so a record it added can be
    // found in the grid.
    search();
}

} // namespace forms
