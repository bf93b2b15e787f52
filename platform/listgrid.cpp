/*
 * A QTableView over a DatasetModel that shows a Dataset's rows in a possibly sorted order, with a
 * strip of footer labels under the columns. reload rebuilds the model, widths, sort state and
 * footer whenever the dataset opens or closes, or columns or footer texts change. The grid's
 * current row and the dataset's record follow each other through the model's datasetRow and
 * shownRow mapping; m_syncing stops each side from echoing the other. The footer sits in a bottom
 * viewport margin that updateGeometries reserves, and layoutFooter places one label per column at
 * that column's scrolled position.
 */
#include "listgrid.h"

#include "datasetmodel.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>

namespace plat {

ListGrid::ListGrid(QWidget* parent) : QTableView(parent)
{
    // The model is a child of the grid and is deleted with it.
    m_model = new DatasetModel(this);
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed 22-pixel height; the footer uses the same height plus 2.
    verticalHeader()->setDefaultSectionSize(22);
    verticalHeader()->setMinimumWidth(36);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSortIndicatorShown(false);
    // This calls the grid's own setSortingAllowed, since QTableView's is not virtual, so title
    // clicks go to sortByField or addSortField rather than to the view's built-in sorting.
    setSortingAllowed(true);

    // The footer is a child of the grid, not of the viewport, so it stays in place while rows
    // scroll; it is hidden until setFooterVisible.
    m_footer = new QWidget(this);
    m_footer->setObjectName(QStringLiteral("footer"));
    m_footer->setAutoFillBackground(true);
    m_footer->hide();

    // A resized or moved column, or a horizontal scroll, changes where each footer label must sit.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { layoutFooter(); });
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, [this] { layoutFooter(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { layoutFooter(); });
    // The click signals report dataset rows, not shown rows, so receivers need not know the sort
    // order.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        emit rowClicked(m_model->datasetRow(i.row()));
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        emit rowDoubleClicked(m_model->datasetRow(i.row()));
    });
}

ListGrid::~ListGrid() = default;

void ListGrid::setDataset(Dataset* dataset)
{
    // Every connection from the old dataset to this grid is dropped, so its later signals no
    // longer reach the grid.
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    if (m_dataset) {
        connect(m_dataset, &Dataset::opened, this, [this] { reload(); });
        connect(m_dataset, &Dataset::closed, this, [this] { reload(); });
        connect(m_dataset, &Dataset::currentChanged, this, [this](int row) { followDatasetRow(row); });
        // If the dataset is destroyed first, the pointer is cleared and the grid emptied, so
        // nothing reads the freed dataset.
        connect(m_dataset, &QObject::destroyed, this, [this] { m_dataset = nullptr; reload(); });
    }
    reload();
}

void ListGrid::setColumns(const QList<GridColumn>& columns)
{
    m_columns = columns;
    reload();
}

// Walks visual positions, so the result follows columns the clerk has dragged into a new order.
QList<GridColumn> ListGrid::visibleColumns() const
{
    QList<GridColumn> out;
    const QList<GridColumn>& cols = m_model->columns();
    for (int v = 0; v < cols.size(); ++v) {
        const int logical = horizontalHeader()->logicalIndex(v);
        if (logical >= 0 && !isColumnHidden(logical))
            out << cols.at(logical);
    }
    return out;
}

void ListGrid::reload()
{
    // With no columns set, each field is shown under its own name at the default width of 90.
    QList<GridColumn> cols = m_columns;
    if (cols.isEmpty() && m_dataset) {
        for (int i = 0; i < m_dataset->fieldCount(); ++i) {
            GridColumn c;
            c.field = c.caption = m_dataset->fieldName(i);
            cols << c;
        }
    }
    // Holding m_syncing during setSource keeps the selection changes of the model reset from
    // moving the dataset; the earlier value is restored, not cleared, so a reload reached while
    // syncing does not end that step early.
    const bool wasSyncing = m_syncing;
    m_syncing = true;
    m_model->setSource(m_dataset, cols);
    // A new source is shown unsorted, so the remembered sort column and the title marker are
    // reset.
    m_sortColumn = -1;
    horizontalHeader()->setSortIndicatorShown(false);
    applyColumns();
    m_syncing = wasSyncing;
    // After the rebuild, the dataset's current record is selected again.
    if (m_dataset && m_dataset->recNo() >= 0)
        followDatasetRow(m_dataset->recNo());
    refreshFooter();
}

void ListGrid::applyColumns()
{
    const QList<GridColumn>& cols = m_model->columns();
    for (int i = 0; i < cols.size(); ++i) {
        // Widths and hidden flags are applied by logical index, the same index as in the model's
        // column list.
        setColumnHidden(i, !cols.at(i).visible);
        setColumnWidth(i, cols.at(i).width);
    }
}

void ListGrid::setRowNumbersVisible(bool visible)
{
    verticalHeader()->setVisible(visible);
}

void ListGrid::setFooterVisible(bool visible)
{
    m_footerVisible = visible;
    m_footer->setVisible(visible);
    // updateGeometries reserves or releases the bottom margin for the footer.
    updateGeometries();
    refreshFooter();
}

bool ListGrid::footerVisible() const
{
    return m_footerVisible;
}

void ListGrid::setFooterText(const QString& field, const QString& text)
{
    // Every column with this field name, in any letter case, is changed; with no columns set
    // (fields shown automatically) nothing changes. The reload also drops the current sort.
    for (GridColumn& c : m_columns)
        if (c.field.compare(field, Qt::CaseInsensitive) == 0) {
            c.footer = GridColumn::Footer::Text;
            c.footerText = text;
        }
    reload();
}

QString ListGrid::footerText(const QString& field) const
{
    const QList<GridColumn>& cols = m_model->columns();
    // Returns the label text as last built, so sums and counts as well as set texts; empty when no
    // column shows the field.
    for (int i = 0; i < cols.size() && i < m_footerCells.size(); ++i)
        if (cols.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return m_footerCells.at(i)->text();
    return {};
}

void ListGrid::refreshFooter()
{
    // The labels are rebuilt on every refresh, one per model column in logical order, so
    // m_footerCells index i matches column i.
    qDeleteAll(m_footerCells);
    m_footerCells.clear();
    const QList<GridColumn>& cols = m_model->columns();
    for (const GridColumn& c : cols) {
        auto* cell = new QLabel(m_footer);
        cell->setFrameShape(QFrame::Panel);
        cell->setFrameShadow(QFrame::Sunken);
        QString text;
        const int field = m_dataset ? m_dataset->fieldIndex(c.field) : -1;
        switch (c.footer) {
        case GridColumn::Footer::None:
            break;
        case GridColumn::Footer::Text:
            text = c.footerText;
            break;
        case GridColumn::Footer::Count:
            // Count uses the dataset's recordCount, not the rows shown, and 0 when the dataset is
            // not active.
            text = c.footerText + QString::number(m_dataset && m_dataset->active() ? m_dataset->recordCount() : 0);
            break;
        case GridColumn::Footer::Sum: {
            // Each record's value is added as a double, with values that are no number counting 0:
            // 12.5 and 7.5 give 20, formatted after footerText. A field missing from the dataset
            // sums to 0.
            double sum = 0;
            if (m_dataset && field >= 0)
                for (int r = 0; r < m_dataset->recordCount(); ++r)
                    sum += m_dataset->valueRef(r, field).toDouble();
            text = c.footerText + formatCell(sum, FieldKind::Float, c.displayFormat);
            cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            break;
        }
        }
        cell->setText(text);
        // The labels stay hidden while the footer is; layoutFooter then shows only those of
        // visible columns.
        cell->setVisible(m_footerVisible);
        m_footerCells << cell;
    }
    layoutFooter();
}

void ListGrid::updateGeometries()
{
    QTableView::updateGeometries();
    // Room for the footer row below the rows.
    const int footerHeight = m_footerVisible ? verticalHeader()->defaultSectionSize() + 2 : 0;
    const QMargins m = viewportMargins();
    if (m.bottom() != footerHeight)
        setViewportMargins(m.left(), m.top(), m.right(), footerHeight);
    layoutFooter();
}

void ListGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    layoutFooter();
}

void ListGrid::layoutFooter()
{
    if (!m_footerVisible)
        return;
    // The footer spans the viewport's width just below it. Each label sits at its column's
    // viewport x, which moves with horizontal scrolling, and the labels of hidden columns are
    // hidden.
    const QRect vp = viewport()->geometry();
    const int h = verticalHeader()->defaultSectionSize() + 2;
    m_footer->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), h);
    for (int i = 0; i < m_footerCells.size(); ++i) {
        QLabel* cell = m_footerCells.at(i);
        if (isColumnHidden(i)) {
            cell->hide();
            continue;
        }
        cell->setGeometry(columnViewportPosition(i), 0, columnWidth(i), h);
        cell->show();
    }
}

void ListGrid::setSortingAllowed(bool allowed)
{
    // Any earlier click handler is removed first, so repeated calls never stack two handlers.
    disconnect(horizontalHeader(), &QHeaderView::sectionClicked, this, nullptr);
    if (!allowed)
        return;
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int logical) {
        // Clicks on sections beyond the model's columns are ignored.
        if (logical < 0 || logical >= m_model->columns().size())
            return;
        // Ctrl-click adds a key only when multi-column sort is on; otherwise any click replaces
        // the sort with this one column. Repeated clicks on one title go ascending, descending,
        // ascending.
        if (m_multiSort && (QGuiApplication::keyboardModifiers() & Qt::ControlModifier)) {
            addSortField(m_model->columns().at(logical).field);
            return;
        }
        // A second click on the same title turns the order round.
        const Qt::SortOrder order = m_sortColumn == logical && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                                                   : Qt::AscendingOrder;
        sortByField(m_model->columns().at(logical).field, order);
    });
}

void ListGrid::setTickColumn(const QString& field, std::function<bool(int)> ticked, std::function<void(int, bool)> setTicked)
{
    m_model->setTicks(field, std::move(ticked), std::move(setTicked));
    // Widths and hidden flags are applied again to the model's columns after the tick setup.
    applyColumns();
}

void ListGrid::addSortField(const QString& field)
{
    // Starts from the model's present keys, so an earlier one-column sort stays the first key.
    // With [(2, asc)], Ctrl-clicking column 5 gives [(2, asc), (5, asc)]; Ctrl-clicking column 2
    // then gives [(2, desc), (5, asc)].
    QList<QPair<int, Qt::SortOrder>> keys = m_model->sortKeys();
    const QList<GridColumn>& cols = m_model->columns();
    for (int i = 0; i < cols.size(); ++i) {
        if (cols.at(i).field.compare(field, Qt::CaseInsensitive) != 0)
            continue;
        // A column already sorted by turns its order round; another one joins the keys.
        bool found = false;
        for (auto& key : keys) {
            if (key.first == i) {
                key.second = key.second == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
                found = true;
            }
        }
        if (!found)
            keys.append({i, Qt::AscendingOrder});
        // The current dataset row is taken before sorting and selected again after, since its
        // shown position changes. m_syncing keeps the index changes made during the sort from
        // moving the dataset.
        const int current = currentDatasetRow();
        m_syncing = true;
        m_model->sortByKeys(keys);
        m_syncing = false;
        // The header marker shows only the first key.
        m_sortColumn = keys.first().first;
        m_sortOrder = keys.first().second;
        horizontalHeader()->setSortIndicatorShown(true);
        horizontalHeader()->setSortIndicator(m_sortColumn, m_sortOrder);
        if (current >= 0)
            followDatasetRow(current);
        return;
    }
}

void ListGrid::sortByField(const QString& field, Qt::SortOrder order)
{
    const QList<GridColumn>& cols = m_model->columns();
    for (int i = 0; i < cols.size(); ++i) {
        if (cols.at(i).field.compare(field, Qt::CaseInsensitive) != 0)
            continue;
        // The same steps as addSortField with a single key; an unknown field changes nothing.
        const int current = currentDatasetRow();
        m_syncing = true;
        m_model->sort(i, order);
        m_syncing = false;
        m_sortColumn = i;
        m_sortOrder = order;
        horizontalHeader()->setSortIndicatorShown(true);
        horizontalHeader()->setSortIndicator(i, order);
        if (current >= 0)
            followDatasetRow(current);
        return;
    }
}

int ListGrid::rowCountShown() const
{
    return m_model->rowCount();
}

int ListGrid::datasetRow(int shownRow) const
{
    return m_model->datasetRow(shownRow);
}

int ListGrid::shownRow(int datasetRow) const
{
    return m_model->shownRow(datasetRow);
}

QString ListGrid::cellText(int datasetRow, const GridColumn& column) const
{
    return m_model->cellText(datasetRow, column);
}

ShownColumn ListGrid::shownColumn(const GridColumn& column) const
{
    return m_model->shownColumn(column);
}

QStringView ListGrid::cellText(int datasetRow, const ShownColumn& column, QString& scratch) const
{
    return m_model->cellText(datasetRow, column, scratch);
}

int ListGrid::currentDatasetRow() const
{
    // The grid's own current row is preferred, mapped through the sort; the dataset's record is
    // used only when the grid has none.
    const QModelIndex i = currentIndex();
    if (i.isValid())
        return m_model->datasetRow(i.row());
    return m_dataset && m_dataset->active() ? m_dataset->recNo() : -1;
}

void ListGrid::followDatasetRow(int row)
{
    // Ignored while the grid itself is moving the dataset, so the dataset's change signal does not
    // come back to the grid.
    if (m_syncing)
        return;
    const int shown = m_model->shownRow(row);
    // A dataset row the model does not show (-1, say) leaves the grid as it is.
    if (shown < 0)
        return;
    m_syncing = true;
    // The current column is kept. If it is hidden, the next visible column to its right is used,
    // and the result is clamped to the last column.
    int column = currentIndex().isValid() ? currentIndex().column() : 0;
    while (column < m_model->columnCount() && isColumnHidden(column))
        ++column;
    const QModelIndex target = m_model->index(shown, std::min(column, std::max(0, m_model->columnCount() - 1)));
    setCurrentIndex(target);
    scrollTo(target);
    m_syncing = false;
}

bool ListGrid::locateIid(qint64 iid)
{
    if (!m_dataset || !m_dataset->locateIid(iid))
        return false;
    followDatasetRow(m_dataset->recNo());
    return true;
}

bool ListGrid::find(const QString& text)
{
    const int n = m_model->rowCount();
    if (n == 0 || text.isEmpty())
        return false;
    const QList<GridColumn> cols = visibleColumns();
    const int start = currentIndex().isValid() ? currentIndex().row() + 1 : 0;
    for (int k = 0; k < n; ++k) {
        // The search starts after the current row and wraps round, with the current row checked
        // last: with 5 rows and row 3 current, it checks 4, 0, 1, 2, 3.
        const int shown = (start + k) % n;
        const int row = m_model->datasetRow(shown);
        for (const GridColumn& c : cols)
            if (m_model->cellText(row, c).contains(text, Qt::CaseInsensitive)) {
                // The dataset moves first, then the grid follows it to the same row.
                m_dataset->moveTo(row);
                followDatasetRow(row);
                return true;
            }
    }
    return false;
}

void ListGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Only changes made by the user or by Qt move the dataset, not those made by followDatasetRow
    // or by sorting.
    if (m_syncing || !m_dataset || !current.isValid())
        return;
    // The dataset's current row follows the grid's, through the sort order.
    m_syncing = true;
    m_dataset->moveTo(m_model->datasetRow(current.row()));
    m_syncing = false;
}

void ListGrid::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter only emit enterPressed; every other key gets the table view's own handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit enterPressed();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace plat
