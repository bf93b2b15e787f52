// 其它收费项目查询: lets the clerk tick several of the other charge items at once.
#include "dcqtxmxx.h"

#include "celltip.h"
#include "collation.h"
#include "dbware.h"
#include "guard.h"
#include "listgrid.h"
#include "messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A tick cell sorts by its tick: unticked rows first, ticked ones after.
class TickItem : public QTableWidgetItem {
public:
    bool operator<(const QTableWidgetItem& other) const override { return checkState() < other.checkState(); }
};

// A name sorts in pinyin order, as in every list.
class NameItem : public QTableWidgetItem {
public:
    using QTableWidgetItem::QTableWidgetItem;
    bool operator<(const QTableWidgetItem& other) const override { return plat::comparePinyin(text(), other.text()) < 0; }
};

} // namespace

TFormdcqtxmxx::TFormdcqtxmxx(QWidget* owner) : forms::EntryDialog(owner)
{
    setEnterAction([this] { moveToNextCell(); });
    setWindowTitle(u"其它收费项目查询"_s);
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(u"dbgrid1"_s);
    m_grid->setColumnCount(2);
    m_grid->setHorizontalHeaderLabels({u"选择"_s, u"项目名称"_s});
    m_grid->setColumnWidth(0, 60);
    m_grid->setColumnWidth(1, 260);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // A click on a title sorts by that column, a second click turns the order round. The order is
    // kept here, not read back from the header, which may already have turned its marker.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, plat::guard(this, [this](int column) {
        m_sortOrder = column == m_sortColumn && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        m_sortColumn = column;
        m_grid->sortItems(column, m_sortOrder);
        QHeaderView* header = m_grid->horizontalHeader();
        header->setSortIndicatorShown(true);
        header->setSortIndicator(column, m_sortOrder);
    }));
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    plat::tipCutCells(m_grid);

    auto* find = new QShortcut(QKeySequence::Find, m_grid, nullptr, nullptr, Qt::WidgetShortcut);
    connect(find, &QShortcut::activated, this, plat::guard(this, [this] {
        plat::askAndFind(m_grid, [this](const QString& text) {
            const int n = m_grid->rowCount();
            const int start = m_grid->currentRow() + 1;
            for (int k = 0; k < n; ++k) {
                const int row = (start + k) % n;
                if (m_grid->item(row, 1)->text().contains(text, Qt::CaseInsensitive)) {
                    m_grid->setCurrentCell(row, 1);
                    return true;
                }
            }
            return false;
        });
    }));

    QPushButton* ok = makeButton(u"BitBtn1"_s, u"确定"_s, [this] { done(forms::Confirmed); });
    QPushButton* back = makeButton(u"BitBtn2"_s, u"返回"_s, [this] { done(forms::Cancelled); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(back);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    setFixedSize(613, 520);
}

void TFormdcqtxmxx::showEvent(QShowEvent* event)
{
    forms::EntryDialog::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        plat::guarded(this, [this] { load(); });
    }
}

void TFormdcqtxmxx::moveToNextCell()
{
    const int next = m_grid->currentColumn() + 1;
    if (next < m_grid->columnCount())
        m_grid->setCurrentCell(m_grid->currentRow(), next);
    else if (m_grid->currentRow() + 1 < m_grid->rowCount())
        m_grid->setCurrentCell(m_grid->currentRow() + 1, 0);
}

void TFormdcqtxmxx::load()
{
    // Every charge item, whatever the caller searched before; no item starts ticked.
    plat::Dataset& qty = *dbhouse->qty;
    qty.close();
    qty.setSql(u"select * from w_sfxmb order by xmmc "_s);
    qty.open();
    m_grid->setRowCount(qty.recordCount());
    m_ticks.clear();
    int row = 0;
    for (qty.first(); !qty.eof(); qty.next(), ++row) {
        auto* tick = new TickItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        tick->setCheckState(Qt::Unchecked);
        auto* name = new NameItem(qty.text(u"xmmc"_s));
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_grid->setItem(row, 0, tick);
        m_grid->setItem(row, 1, name);
        m_ticks << tick;
    }
    qty.first();
}

void TFormdcqtxmxx::setTicked(int shownRow, bool ticked)
{
    if (QTableWidgetItem* tick = m_grid->item(shownRow, 0))
        tick->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

QStringList TFormdcqtxmxx::tickedItems() const
{
    QStringList names;
    for (QTableWidgetItem* tick : m_ticks)
        if (tick->checkState() == Qt::Checked)
            names << m_grid->item(tick->row(), 1)->text();
    return names;
}
