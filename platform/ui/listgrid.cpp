/*
 * A read-only, row-selecting table view over a Dataset, through a DatasetModel. reload rebuilds
 * the model from the set columns, or from every field when none are set, then applies titles and
 * widths and the kept sort, follows the dataset's current row and rebuilds the footer. The grid's
 * cursor and the dataset's current row follow each other, and m_syncing stops each move from
 * echoing back. Title clicks sort the grid, and Ctrl or Shift adds keys when multi-sort is on. A
 * row of labels under the viewport shows per-column text, counts or sums, and columns grow so that
 * figures in sight show whole.
 */
#include "listgrid.h"

#include "celltip.h"
#include "datasetmodel.h"
#include "decimalsum.h"
#include "gridtitle.h"
#include "messages.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace plat {

ListGrid::ListGrid(QWidget* parent) : QTableView(parent)
{
    m_model = new DatasetModel(this);
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(22);
    verticalHeader()->setMinimumWidth(36);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSortIndicatorShown(false); // the titles carry their own markers
    horizontalHeader()->setStretchLastSection(true);
    // sectionClicked carries no modifier keys, so eventFilter records them from the header
    // viewport's mouse events for titleClicked.
    horizontalHeader()->viewport()->installEventFilter(this);
    // This is ListGrid's own setSortingAllowed, which routes title clicks to titleClicked; the
    // view's built-in sorting stays off.
    setSortingAllowed(true);

    // The footer is a child widget that layoutFooter places under the viewport, in the bottom
    // margin that updateGeometries reserves. It stays hidden until setFooterVisible(true).
    m_footer = new QWidget(this);
    m_footer->setObjectName(QStringLiteral("footer"));
    m_footer->setAutoFillBackground(true);
    m_footer->hide();

    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int width) {
        // A width the clerk drags stays through every reload; the stretching last column only
        // follows the window.
        if (!m_applyingWidths && logical < m_model->columns().size() && logical != lastVisibleColumn())
            m_clerkWidths.insert(m_model->columns().at(logical).field.toLower(), width);
        layoutFooter();
    });
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, [this] { layoutFooter(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { layoutFooter(); });
    // Both click signals report the dataset row rather than the shown row, because sorting
    // reorders the shown rows.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        emit rowClicked(m_model->datasetRow(i.row()));
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        emit rowDoubleClicked(m_model->datasetRow(i.row()));
    });
    // As a widget shortcut, the Find key only works while the grid itself has focus.
    m_findKey = new QShortcut(QKeySequence::Find, this, nullptr, nullptr, Qt::WidgetShortcut);
    connect(m_findKey, &QShortcut::activated, this, [this] {
        askAndFind(this, [this](const QString& text) { return find(text); });
    });
}

ListGrid::~ListGrid() = default;

void ListGrid::setDataset(Dataset* dataset)
{
    // All connections from the old dataset are dropped, so a dataset that was replaced no longer
    // triggers reloads.
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    if (m_dataset) {
        connect(m_dataset, &Dataset::opened, this, [this] { reload(); });
        connect(m_dataset, &Dataset::closed, this, [this] { reload(); });
        connect(m_dataset, &Dataset::currentChanged, this, [this](int row) { followDatasetRow(row); });
        connect(m_dataset, &Dataset::readFinished, this, &ListGrid::allRowsRead);
        // A dataset destroyed under the grid clears the pointer before the reload, so the grid
        // never reads a dead object.
        connect(m_dataset, &QObject::destroyed, this, [this] { m_dataset = nullptr; reload(); });
    }
    reload();
}

void ListGrid::setColumns(const QList<GridColumn>& columns)
{
    m_columns = columns;
    reload();
}

QList<GridColumn> ListGrid::visibleColumns() const
{
    QList<GridColumn> out;
    const QList<GridColumn>& cols = m_model->columns();
    for (int v = 0; v < cols.size(); ++v) {
        const int logical = horizontalHeader()->logicalIndex(v);
        if (logical >= 0 && !isColumnHidden(logical)) {
            out << cols.at(logical);
            out.last().width = columnWidth(logical);
        }
    }
    return out;
}

void ListGrid::reload()
{
    QList<GridColumn> cols = m_columns;
    // With no configured columns, each dataset field becomes a column whose caption is its name.
    if (cols.isEmpty() && m_dataset) {
        for (int i = 0; i < m_dataset->fieldCount(); ++i) {
            GridColumn c;
            c.field = c.caption = m_dataset->fieldName(i);
            cols << c;
        }
    }
    // m_syncing stays raised while the model is reset, so the reset's cursor moves leave the
    // dataset alone. Its prior value is restored so that nested calls keep working.
    const bool wasSyncing = m_syncing;
    m_syncing = true;
    m_model->setSource(m_dataset, cols);
    applyColumns();
    // A long result shows its first rows at once, in the statement's order: the kept sort
    // waits until every row is in.
    m_sortPending = m_dataset && m_dataset->reading() && !m_sortKeys.isEmpty();
    if (!m_sortPending)
        applySort();
    m_syncing = wasSyncing;
    if (m_dataset && m_dataset->recNo() >= 0)
        followDatasetRow(m_dataset->recNo());
    refreshFooter();
}

// Runs when the dataset finishes reading. A sort that was put off is applied now, with the same
// dataset row kept current, and counts and sums can now be shown.
void ListGrid::allRowsRead()
{
    if (m_sortPending) {
        const int current = currentDatasetRow();
        applySort();
        if (current >= 0)
            followDatasetRow(current);
    }
    refreshFooter();
}

namespace {

// Room after a title's last line for a sort marker such as " ▼2".
const QString kMarkerRoom = u" \u25BC2"_s;

} // namespace

// An explicit width wins. Otherwise a Text column over a typed field takes that field's kind, so a
// DateTime field is measured as a Date, for example. An unknown field stays Text.
int ListGrid::contentWidth(const GridColumn& column) const
{
    if (column.width > 0)
        return column.width;
    ContentKind content = column.content;
    if (content == ContentKind::Text && m_dataset) {
        // An undeclared column of a date or number field holds a date or a number.
        const int field = m_dataset->fieldIndex(column.field);
        switch (field < 0 ? FieldKind::Text : m_dataset->fieldKind(field)) {
        case FieldKind::DateTime: content = ContentKind::Date; break;
        case FieldKind::Integer:
        case FieldKind::LargeInt:
        case FieldKind::AutoInc: content = ContentKind::Count; break;
        case FieldKind::Float: content = ContentKind::Price; break;
        default: break;
        }
    }
    return contentTextWidth(content, fontMetrics()) + cellMargin();
}

int ListGrid::cellMargin() const
{
    // Two focus-frame margins plus 10 pixels of padding.
    return 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 10;
}

// room covers the sort-marker text and both header margins. fittedTitle therefore breaks the
// caption when the caption plus that room is wider than the column's content.
QString ListGrid::shownTitle(const GridColumn& column) const
{
    const QFontMetrics metrics = horizontalHeader()->fontMetrics();
    const int room = metrics.horizontalAdvance(kMarkerRoom) + 2 * style()->pixelMetric(QStyle::PM_HeaderMargin);
    return fittedTitle(column.caption, contentWidth(column), room, metrics);
}

int ListGrid::naturalWidth(const GridColumn& column) const
{
    // For example, content of 80 pixels under a title of 100 pixels gives 100.
    return std::max(contentWidth(column), titleWidth(column));
}

int ListGrid::titleWidth(const GridColumn& column) const
{
    // The marker is appended to the whole title, so after the split it lands only on the last
    // line, which is where a sort marker appears.
    return widestLine(shownTitle(column) + kMarkerRoom, horizontalHeader()->fontMetrics())
           + 2 * style()->pixelMetric(QStyle::PM_HeaderMargin);
}

// Walks the visual order from the right and returns the logical index. It returns -1 when the
// header has no visible section.
int ListGrid::lastVisibleColumn() const
{
    const QHeaderView* h = horizontalHeader();
    for (int v = h->count() - 1; v >= 0; --v) {
        const int logical = h->logicalIndex(v);
        if (!h->isSectionHidden(logical))
            return logical;
    }
    return -1;
}

void ListGrid::applyColumns()
{
    const QList<GridColumn>& cols = m_model->columns();
    // The flag keeps sectionResized from recording these widths as widths the clerk dragged.
    m_applyingWidths = true;
    for (int i = 0; i < cols.size(); ++i)
        setColumnHidden(i, !cols.at(i).visible);
    // The last column stretches over the room the others leave; where there is none it keeps
    // its content's width too and the grid scrolls sideways.
    for (int i = 0; i < cols.size(); ++i) {
        const GridColumn& c = cols.at(i);
        m_model->setShownTitle(i, shownTitle(c));
        // A width the clerk dragged for this field, matched ignoring case, takes the place of the
        // natural width.
        setColumnWidth(i, m_clerkWidths.value(c.field.toLower(), naturalWidth(c)));
    }
    m_applyingWidths = false;
}

void ListGrid::setRowNumbersVisible(bool visible)
{
    verticalHeader()->setVisible(visible);
}

void ListGrid::setFooterVisible(bool visible)
{
    m_footerVisible = visible;
    m_footer->setVisible(visible);
    // The footer margin under the viewport is reserved or released first, and then the labels are
    // rebuilt.
    updateGeometries();
    refreshFooter();
}

bool ListGrid::footerVisible() const
{
    return m_footerVisible;
}

void ListGrid::setFooterText(const QString& field, const QString& text)
{
    // Only columns given through setColumns take the text. Every column whose field matches,
    // ignoring case, gets it.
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
    // Labels are indexed by model column, so the text is read by position. It is empty when no
    // column matches or no footer has been built.
    for (int i = 0; i < cols.size() && i < m_footerCells.size(); ++i)
        if (cols.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return m_footerCells.at(i)->text();
    return {};
}

void ListGrid::refreshFooter()
{
    // Rebuilds one label per model column, hidden ones included, so that label i always belongs to
    // column i. layoutFooter hides the labels of hidden columns.
    qDeleteAll(m_footerCells);
    m_footerCells.clear();
    const QList<GridColumn>& cols = m_model->columns();
    for (const GridColumn& c : cols) {
        auto* cell = new QLabel(m_footer);
        cell->setFrameShape(QFrame::Panel);
        cell->setFrameShadow(QFrame::Sunken);
        QString text;
        const int field = m_dataset ? m_dataset->fieldIndex(c.field) : -1;
        // A count or sum over a long result still being read comes once every row is in.
        const bool counted = c.footer == GridColumn::Footer::Count || c.footer == GridColumn::Footer::Sum;
        switch (counted && m_dataset && m_dataset->reading() ? GridColumn::Footer::None : c.footer) {
        case GridColumn::Footer::None:
            break;
        case GridColumn::Footer::Text:
            text = c.footerText;
            break;
        case GridColumn::Footer::Count:
            // The footerText acts as a prefix. An inactive dataset counts 0.
            text = c.footerText + QString::number(m_dataset && m_dataset->active() ? m_dataset->recordCount() : 0);
            break;
        case GridColumn::Footer::Sum: {
            const double sum = m_dataset && m_dataset->active() ? columnTotal(*m_dataset, field) : 0;
            text = c.footerText + formatCell(sum, FieldKind::Float, columnDecimals(c));
            cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            break;
        }
        }
        cell->setText(text);
        cell->setVisible(m_footerVisible);
        m_footerCells << cell;
    }
    if (m_footerVisible)
        widenForWholeTexts(0, -1);
    layoutFooter();
}

bool ListGrid::holdsFigures(int column) const
{
    const GridColumn& c = m_model->columns().at(column);
    if (contentIsNumber(c.content))
        return true;
    const int field = m_dataset ? m_dataset->fieldIndex(c.field) : -1;
    if (field < 0)
        return false;
    const FieldKind kind = m_dataset->fieldKind(field);
    // AutoInc fields do not count as figures here, although contentWidth measures them as counts.
    return kind == FieldKind::Float || kind == FieldKind::Integer || kind == FieldKind::LargeInt;
}

int ListGrid::cellRoom(int column) const
{
    return cellTextRoom(this, column);
}

void ListGrid::widenForWholeTexts(int firstRow, int lastRow)
{
    // A figure or a code cut short reads as another one: a column too narrow for a number, an
    // identifier, or a text that reads as a code in one of these rows, or for its footer, grows
    // to it and the grid scrolls sideways; the last column grows to any text. A column the
    // clerk dragged grows as well. Only rows read and in sight count: nothing is read ahead.
    const QList<GridColumn>& cols = m_model->columns();
    const QFontMetrics metrics = fontMetrics();
    const int margin = cellMargin();
    const int last = lastVisibleColumn();
    QString scratch;
    QList<QPair<int, int>> wider;
    for (int i = 0; i < cols.size(); ++i) {
        if (isColumnHidden(i))
            continue;
        int needed = 0;
        if (m_footerVisible && i < m_footerCells.size() && !m_footerCells.at(i)->text().isEmpty())
            needed = QFontMetrics(m_footerCells.at(i)->font()).horizontalAdvance(m_footerCells.at(i)->text()) + margin;
        // Each cell of such a column counts. In other columns, only cells whose text reads as an
        // identifier count.
        const bool whole = i == last || holdsFigures(i) || contentIsIdentifier(cols.at(i).content);
        const ShownColumn shown = m_model->shownColumn(cols.at(i));
        for (int r = firstRow; r <= lastRow; ++r) {
            // scratch is a buffer reused across cells, and the returned view may point into it.
            const QStringView text = m_model->cellText(m_model->datasetRow(r), shown, scratch);
            if (whole || readsAsIdentifier(text))
                needed = std::max(needed, metrics.horizontalAdvance(text.toString()) + margin);
        }
        if (needed > columnWidth(i))
            wider << qMakePair(i, needed);
    }
    if (wider.isEmpty())
        return;
    m_applyingWidths = true;
    for (const auto& [column, width] : std::as_const(wider))
        setColumnWidth(column, width);
    m_applyingWidths = false;
}

QString ListGrid::cellToolTip(int shownRow, int column) const
{
    return cutCellText(this, m_model->index(shownRow, column));
}

bool ListGrid::viewportEvent(QEvent* event)
{
    // When answerCellTip takes the event, the view never processes it.
    return answerCellTip(this, event) || QTableView::viewportEvent(event);
}

void ListGrid::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    // The rows in sight are the ones whose figures must show whole; a column that grows paints
    // again.
    const int first = rowAt(0);
    if (first < 0)
        return;
    int last = rowAt(viewport()->height() - 1);
    if (last < 0)
        last = m_model->rowCount() - 1;
    // Queued so that widths change after this paint is finished. A column that grows repaints and
    // queues again, and that second pass finds nothing left to grow.
    QMetaObject::invokeMethod(this, [this, first, last] {
        widenForWholeTexts(first, std::min(last, m_model->rowCount() - 1));
    }, Qt::QueuedConnection);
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
    const QRect vp = viewport()->geometry();
    const int h = verticalHeader()->defaultSectionSize() + 2;
    // The footer spans the viewport's width just below it. Each label sits at its column's
    // viewport x and width, so it follows sideways scrolling and dragged columns.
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
    // Disconnecting first keeps repeated calls from connecting titleClicked twice.
    disconnect(horizontalHeader(), &QHeaderView::sectionClicked, this, nullptr);
    if (allowed)
        connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &ListGrid::titleClicked);
}

bool ListGrid::eventFilter(QObject* watched, QEvent* event)
{
    // The header reports a click without its keys: note them on the way.
    if (watched == horizontalHeader()->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease))
        m_titleClickModifiers = static_cast<QMouseEvent*>(event)->modifiers();
    return QTableView::eventFilter(watched, event);
}

void ListGrid::titleClicked(int logical)
{
    if (logical < 0 || logical >= m_model->columns().size())
        return;
    const QString field = m_model->columns().at(logical).field;
    if (m_multiSort && (m_titleClickModifiers & (Qt::ControlModifier | Qt::ShiftModifier))) {
        addSortField(field);
        return;
    }
    // A click sorts by this column alone; a second click turns the order round.
    const bool sole = m_sortKeys.size() == 1 && m_sortKeys.first().field.compare(field, Qt::CaseInsensitive) == 0;
    const Qt::SortOrder order = sole && m_sortKeys.first().order == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                                      : Qt::AscendingOrder;
    sortByFields({SortKey{field, order}});
}

void ListGrid::addSortField(const QString& field)
{
    // A column already sorted by turns its order round; another one joins the keys.
    QList<SortKey> keys = m_sortKeys;
    auto same = [&](const SortKey& k) { return k.field.compare(field, Qt::CaseInsensitive) == 0; };
    const auto it = std::find_if(keys.begin(), keys.end(), same);
    if (it == keys.end())
        keys << SortKey{field, Qt::AscendingOrder};
    else
        it->order = it->order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    sortByFields(keys);
}

void ListGrid::setTickColumn(const QString& field, std::function<bool(int)> ticked, std::function<void(int, bool)> setTicked)
{
    m_model->setTicks(field, std::move(ticked), std::move(setTicked));
    // The model's columns change with the ticks, so titles and widths are applied again.
    applyColumns();
}

void ListGrid::sortByField(const QString& field, Qt::SortOrder order)
{
    sortByFields({SortKey{field, order}});
}

void ListGrid::sortByFields(const QList<SortKey>& keys)
{
    m_sortKeys = keys;
    // The dataset row is noted before the reorder and the cursor is put back on it afterwards.
    const int current = currentDatasetRow();
    applySort();
    if (current >= 0)
        followDatasetRow(current);
}

void ListGrid::applySort()
{
    const QList<GridColumn>& cols = m_model->columns();
    QList<QPair<int, Qt::SortOrder>> keys;
    // Each kept key maps to the first model column with the same field, ignoring case. Keys whose
    // field has no column are dropped, but the model is still asked to sort, with an empty list,
    // when every kept key was dropped.
    for (const SortKey& k : std::as_const(m_sortKeys))
        for (int i = 0; i < cols.size(); ++i)
            if (cols.at(i).field.compare(k.field, Qt::CaseInsensitive) == 0) {
                keys << qMakePair(i, k.order);
                break;
            }
    m_sortPending = false;
    if (keys.isEmpty() && m_sortKeys.isEmpty())
        return;
    const bool wasSyncing = m_syncing;
    m_syncing = true;
    m_model->sortByKeys(keys);
    m_syncing = wasSyncing;
}

void ListGrid::setNewRowShown(bool shown)
{
    if (shown == m_model->newRowShown())
        return;
    // The new row is the model's last row. The cursor moves there in the same column while
    // m_syncing keeps the dataset still. Once the row is hidden, the cursor goes back to the
    // dataset's current row.
    m_syncing = true;
    m_model->setNewRowShown(shown);
    if (shown) {
        const QModelIndex target = m_model->index(m_model->rowCount() - 1, currentIndex().isValid() ? currentIndex().column() : 0);
        setCurrentIndex(target);
        scrollTo(target);
    }
    m_syncing = false;
    if (!shown && m_dataset && m_dataset->recNo() >= 0)
        followDatasetRow(m_dataset->recNo());
}

bool ListGrid::newRowShown() const
{
    return m_model->newRowShown();
}

int ListGrid::rowCountShown() const
{
    // The shown new row is not counted.
    return m_model->rowCount() - (m_model->newRowShown() ? 1 : 0);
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
    // The row under the cursor, or else the dataset's own current row while it is active, or else
    // -1.
    const QModelIndex i = currentIndex();
    if (i.isValid())
        return m_model->datasetRow(i.row());
    return m_dataset && m_dataset->active() ? m_dataset->recNo() : -1;
}

void ListGrid::followDatasetRow(int row)
{
    // Does nothing while a sync is under way, or when the dataset row has no shown row.
    if (m_syncing)
        return;
    const int shown = m_model->shownRow(row);
    if (shown < 0)
        return;
    m_syncing = true;
    // Keeps the cursor's column, moving right past hidden ones. Past the last column, the index is
    // clamped to the last column.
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
    // Returns false without a dataset, or when the dataset cannot find the iid.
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
    // The search starts at the row after the cursor and wraps around. With 5 rows and the cursor
    // on row 3, it tries 4, 0, 1, 2, 3, matching text in visible columns ignoring case.
    const int start = currentIndex().isValid() ? currentIndex().row() + 1 : 0;
    for (int k = 0; k < n; ++k) {
        const int shown = (start + k) % n;
        const int row = m_model->datasetRow(shown);
        for (const GridColumn& c : cols)
            if (m_model->cellText(row, c).contains(text, Qt::CaseInsensitive)) {
                m_dataset->moveTo(row);
                followDatasetRow(row);
                return true;
            }
    }
    return false;
}

void ListGrid::setFindEnabled(bool on)
{
    m_findKey->setEnabled(on);
}

void askAndFind(QWidget* grid, const std::function<bool(const QString&)>& find)
{
    const std::optional<QString> text = askText(grid, QStringLiteral("查找内容："), QStringLiteral("查找"));
    // A cancelled or empty entry does nothing. Only a search that finds nothing tells the clerk.
    if (text && !text->isEmpty() && !find(*text))
        showInfo(grid, QStringLiteral("没有找到“%1”。").arg(*text));
}

void ListGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Rows with no dataset row, and moves made while syncing, leave the dataset alone. The raised
    // flag keeps the dataset's currentChanged from moving the grid back.
    if (m_syncing || !m_dataset || !current.isValid() || m_model->datasetRow(current.row()) < 0)
        return;
    // The dataset's current row follows the grid's, through the sort order.
    m_syncing = true;
    m_dataset->moveTo(m_model->datasetRow(current.row()));
    m_syncing = false;
}

void ListGrid::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter are consumed and only emitted, so the view never acts on them.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit enterPressed();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace plat
