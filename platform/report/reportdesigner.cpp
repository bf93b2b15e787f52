/*
 * Lays out report templates in a dialog: a canvas draws the page's bands and items in millimetres
 * scaled to pixels, a side panel edits the selected band or item, and a label shows the first page
 * of a preview built from the current sources. Each edit copies the whole template, changes the
 * copy and hands it to change(), which pushes a TemplateChange onto the undo stack. Pushing runs
 * redo, which calls setTemplate to install the copy, repair the selection, repaint and rebuild the
 * preview. Mouse drags update the template live while the "dragging" property is set, so no undo
 * step is pushed until the release; the template captured at the drag's first move then becomes
 * the step's before state. showProperties fills the panel under m_filling so that the panel's own
 * signals don't write back through applyProperties.
 */
#include "reportdesigner.h"

#include "dataset.h"
#include "messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace plat {

// The whole template before and after one edit: templates are small, and every edit (a drag,
// a property, an added band) undoes the same way.
class TemplateChange : public QUndoCommand {
public:
    // Holds full copies of the template before and after the edit; the what text becomes the undo
    // stack's label for the step.
    TemplateChange(ReportDesigner* d, ReportTemplate before, ReportTemplate after, const QString& what)
        : QUndoCommand(what), m_d(d), m_before(std::move(before)), m_after(std::move(after))
    {
    }
    // Both directions replace the whole template through setTemplate, which also repairs the
    // selection and repaints. QUndoStack::push calls redo at once, so pushing a step is also what
    // applies it.
    void undo() override { m_d->setTemplate(m_before); }
    void redo() override { m_d->setTemplate(m_after); }

private:
    // The stack that owns this command is a child of the designer, so the pointer stays valid for
    // the command's life.
    ReportDesigner* m_d;
    ReportTemplate m_before;
    ReportTemplate m_after;
};

namespace {

// The order bands are kept in on the canvas and in the add-band menu; rank is the index into this
// list.
constexpr ReportBand::Kind displayOrder[] = {ReportBand::PageHeader, ReportBand::Title, ReportBand::Master, ReportBand::Detail,
                                             ReportBand::MasterFooter, ReportBand::Summary, ReportBand::PageFooter};

// Returns the position of kind in displayOrder. A kind not in the list gets 7, the list's length,
// and so sorts after all listed kinds.
int rank(ReportBand::Kind kind)
{
    return int(std::find(std::begin(displayOrder), std::end(displayOrder), kind) - std::begin(displayOrder));
}

void sortBands(ReportTemplate& t)
{
    // stable_sort keeps bands of equal kind in their current relative order.
    std::stable_sort(t.bands.begin(), t.bands.end(), [](const ReportBand& a, const ReportBand& b) { return rank(a.kind) < rank(b.kind); });
}

// Side of the square resize handle at an item's bottom-right corner, and also the hit distance for
// grabbing it, in millimetres.
constexpr double handleMm = 2.0;

// Keeps an item on its band and the page.
QRectF clampToBand(QRectF r, const ReportBand& band, const ReportPage& page)
{
    // Size is clamped first so that the position ranges below are never negative: width to the
    // usable page width, height to the band height.
    const double w = std::clamp(r.width(), 0.0, page.usableWidth());
    const double h = std::clamp(r.height(), 0.0, band.height);
    // The position is then limited so the rectangle ends inside. In a 10 mm band, y 8 with height
    // 6 becomes y 4.
    const double x = std::clamp(r.x(), 0.0, page.usableWidth() - w);
    const double y = std::clamp(r.y(), 0.0, band.height - h);
    // Every value snaps to 0.5 mm: an x of 3.26 becomes round(6.52)/2 = 3.5.
    return QRectF(std::round(x * 2) / 2, std::round(y * 2) / 2, std::round(w * 2) / 2, std::round(h * 2) / 2);
}

QString itemCaption(const ReportItem& item)
{
    // A field item shows its binding as [dataset.field] instead of a value; other kinds show their
    // text.
    if (item.kind == ReportItem::Field)
        return QStringLiteral("[%1.%2]").arg(item.dataset, item.field);
    return item.text;
}

} // namespace

// ---- canvas ----

ReportCanvas::ReportCanvas(ReportDesigner* designer) : QWidget(designer), m_designer(designer)
{
    setObjectName(QStringLiteral("canvas"));
    // Tracking delivers moves with no button held, which mouseMoveEvent uses to show the resize
    // cursor over band edges.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

// Computes the top of a band in page millimetres: the top margin plus the heights of all bands
// before it. Passing the band count gives the bottom of the last band; larger values stop there.
double ReportCanvas::bandTop(int band) const
{
    const auto& t = m_designer->reportTemplate();
    double y = t.page.marginTop;
    for (int i = 0; i < band && i < t.bands.size(); ++i)
        y += t.bands[i].height;
    return y;
}

QSize ReportCanvas::sizeHint() const
{
    const auto& t = m_designer->reportTemplate();
    // The canvas is the page height, or taller when the bands plus the bottom margin overflow the
    // page. scale converts millimetres to pixels, and the extra pixel keeps the last row and
    // column.
    const double h = std::max(t.page.height, bandTop(int(t.bands.size())) + t.page.marginBottom);
    return QSize(int(t.page.width * scale) + 1, int(h * scale) + 1);
}

// Converts a point local to a band into canvas pixels by adding the left margin and the band top,
// then scaling.
QPoint ReportCanvas::pointOf(int band, QPointF mm) const
{
    const auto& t = m_designer->reportTemplate();
    return QPoint(int(std::lround((t.page.marginLeft + mm.x()) * scale)), int(std::lround((bandTop(band) + mm.y()) * scale)));
}

// Applies only the inverse of scale, so the result is in page millimetres with margins included,
// not local to any band.
QPointF ReportCanvas::toMm(QPoint p) const
{
    return QPointF(p.x() / scale, p.y() / scale);
}

// Each band owns [top, top + height), so a point exactly on a border belongs to the lower band.
// Points above the first band or below the last give -1.
int ReportCanvas::bandAt(double yMm) const
{
    const auto& t = m_designer->reportTemplate();
    for (int i = 0; i < t.bands.size(); ++i)
        if (yMm >= bandTop(i) && yMm < bandTop(i + 1))
            return i;
    return -1;
}

void ReportCanvas::paintEvent(QPaintEvent*)
{
    const auto& t = m_designer->reportTemplate();
    QPainter p(this);
    // Gray fills the area outside the page; the white page below is sized from sizeHint.
    p.fillRect(rect(), QColor(0x9a, 0x9a, 0x9a));
    const QSize size = sizeHint();
    p.fillRect(QRect(QPoint(0, 0), size - QSize(1, 1)), Qt::white);
    const double s = scale;
    const double left = t.page.marginLeft * s;
    const double width = t.page.usableWidth() * s;
    QFont small = font();
    small.setPointSizeF(7);
    for (int b = 0; b < t.bands.size(); ++b) {
        const ReportBand& band = t.bands[b];
        const QRectF area(left, bandTop(b) * s, width, band.height * s);
        // A band is tinted as selected only when none of its items is selected.
        p.fillRect(area, b == m_designer->selectedBand() && m_designer->selectedItem() < 0 ? QColor(0xe8, 0xf0, 0xff) : QColor(0xfa, 0xfa, 0xf4));
        p.setPen(QPen(QColor(0x80, 0x80, 0xc0), 1, Qt::DashLine));
        p.drawLine(area.bottomLeft(), area.bottomRight());
        p.setFont(small);
        p.setPen(QColor(0x60, 0x60, 0xa0));
        QString caption = bandKindName(band.kind);
        if (!band.dataset.isEmpty())
            caption += QStringLiteral("：") + band.dataset;
        // The band's caption is right-aligned in the left margin, level with its band.
        p.drawText(QRectF(0, area.y(), left - 2, area.height()), Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap, caption);
        for (int i = 0; i < band.items.size(); ++i) {
            const ReportItem& item = band.items[i];
            // Item rectangles are stored in millimetres relative to their band's top-left corner;
            // here they become pixels.
            const QRectF r(area.x() + item.rect.x() * s, area.y() + item.rect.y() * s, item.rect.width() * s, item.rect.height() * s);
            // The pen is at least one pixel wide, so thin lines stay visible at a small scale.
            p.setPen(QPen(Qt::black, std::max(1.0, item.lineWidth * s)));
            p.setBrush(Qt::NoBrush);
            if (item.kind == ReportItem::Line) {
                // A line runs corner to corner, so a line with height 0 is horizontal.
                p.drawLine(r.topLeft(), r.bottomRight());
            } else if (item.kind == ReportItem::Box) {
                p.drawRect(r);
            } else {
                // For text and field items, each set bit of frame draws one side.
                if (item.frame & FrameLeft)
                    p.drawLine(r.topLeft(), r.bottomLeft());
                if (item.frame & FrameTop)
                    p.drawLine(r.topLeft(), r.topRight());
                if (item.frame & FrameRight)
                    p.drawLine(r.topRight(), r.bottomRight());
                if (item.frame & FrameBottom)
                    p.drawLine(r.bottomLeft(), r.bottomRight());
                QFont f(item.font.family);
                // Converts point size to pixels: points × 25.4/72 gives millimetres, and × scale
                // gives pixels. 10 pt is about 3.53 mm, so at a scale of 4 it is 14 pixels; the
                // minimum is 1.
                f.setPixelSize(std::max(1, int(std::lround(item.font.size * 25.4 / 72 * s))));
                f.setBold(item.font.bold);
                f.setItalic(item.font.italic);
                p.setFont(f);
                p.setPen(item.kind == ReportItem::Field ? QColor(0x10, 0x50, 0x10) : Qt::black);
                // The 2-pixel inset on the left and right keeps text off the frame lines.
                p.drawText(r.adjusted(2, 0, -2, 0), item.align | (item.wrap ? Qt::TextWordWrap : 0), itemCaption(item));
                p.setPen(QPen(QColor(0xc0, 0xc0, 0xc0), 1, Qt::DotLine));
                // An unframed item still gets a light dotted outline, so its extent is visible
                // while designing.
                if (!item.frame)
                    p.drawRect(r);
            }
            if (b == m_designer->selectedBand() && i == m_designer->selectedItem()) {
                p.setPen(QPen(QColor(0x20, 0x60, 0xe0), 1, Qt::DashLine));
                p.drawRect(r.adjusted(-1, -1, 1, 1));
                const double hs = handleMm * s;
                // A filled square handle, handleMm wide, sits centred on the bottom-right corner;
                // mousePressEvent grabs it within the same distance.
                p.fillRect(QRectF(r.right() - hs / 2, r.bottom() - hs / 2, hs, hs), QColor(0x20, 0x60, 0xe0));
            }
        }
    }
}

void ReportCanvas::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const auto& t = m_designer->reportTemplate();
    const QPointF mm = toMm(e->pos());
    // The press point is kept, and moves are measured from it rather than from the last move, so
    // rounding and clamping never accumulate.
    m_pressMm = mm;
    m_drag = Drag::None;
    // The lower edge of a band makes it taller or shorter.
    for (int b = 0; b < t.bands.size(); ++b) {
        // A press within 1 mm of a band's bottom edge starts a height drag, but only right of the
        // left margin where captions are drawn. Edges are tested before items, so an item touching
        // an edge can't be grabbed there.
        if (std::abs(mm.y() - bandTop(b + 1)) < 1.0 && mm.x() >= t.page.marginLeft) {
            m_drag = Drag::BandHeight;
            m_dragBand = b;
            m_startHeight = t.bands[b].height;
            m_designer->select(b, -1);
            return;
        }
    }
    const int b = bandAt(mm.y());
    if (b < 0) {
        m_designer->select(-1, -1);
        return;
    }
    const QPointF local(mm.x() - t.page.marginLeft, mm.y() - bandTop(b));
    // With an add tool armed, the click places the new item at the click point instead of
    // selecting.
    if (m_designer->pendingItem() >= 0) {
        m_designer->placeItem(b, local);
        return;
    }
    // The selected item's handle first, then the topmost item under the mouse.
    const int sel = m_designer->selectedItem();
    if (m_designer->selectedBand() == b && sel >= 0) {
        const QRectF r = t.bands[b].items[sel].rect;
        // The handle is hit when the press is within handleMm of the selected item's bottom-right
        // corner on both axes.
        if (std::abs(local.x() - r.right()) <= handleMm && std::abs(local.y() - r.bottom()) <= handleMm) {
            m_drag = Drag::Resize;
            m_dragBand = b;
            m_startRect = r;
            return;
        }
    }
    const auto& items = t.bands[b].items;
    // Items are painted in list order, so scanning from the end picks the one drawn on top. The 1
    // mm margin lets zero-height lines be hit.
    for (int i = int(items.size()) - 1; i >= 0; --i) {
        if (items[i].rect.adjusted(-1, -1, 1, 1).contains(local)) {
            m_designer->select(b, i);
            m_drag = Drag::Move;
            m_dragBand = b;
            m_startRect = items[i].rect;
            return;
        }
    }
    // A click on empty space in a band selects the band itself.
    m_designer->select(b, -1);
}

void ReportCanvas::mouseMoveEvent(QMouseEvent* e)
{
    if (m_drag == Drag::None) {
        const auto& t = m_designer->reportTemplate();
        const QPointF mm = toMm(e->pos());
        bool onEdge = false;
        // Uses the same 1 mm edge test as mousePressEvent and shows it as a vertical resize
        // cursor.
        for (int b = 0; b < t.bands.size(); ++b)
            onEdge = onEdge || std::abs(mm.y() - bandTop(b + 1)) < 1.0;
        setCursor(onEdge ? Qt::SizeVerCursor : Qt::ArrowCursor);
        return;
    }
    // The drag shows at once; it becomes one undoable change when the button is released.
    ReportTemplate t = m_designer->reportTemplate();
    const QPointF d = toMm(e->pos()) - m_pressMm;
    if (m_drag == Drag::BandHeight) {
        // The new height comes from the height at press plus the vertical delta, snapped to 0.5 mm
        // and kept at least 2 mm.
        t.bands[m_dragBand].height = std::max(2.0, std::round((m_startHeight + d.y()) * 2) / 2);
    } else {
        ReportBand& band = t.bands[m_dragBand];
        // The dragged item is the selected one: a Move selected it at press, and a Resize can only
        // start on a selection.
        ReportItem& item = band.items[m_designer->selectedItem()];
        QRectF r = m_startRect;
        if (m_drag == Drag::Move)
            r.translate(d);
        else
            r.setSize(QSizeF(std::max(0.0, r.width() + d.x()), std::max(0.0, r.height() + d.y())));
        item.rect = clampToBand(r, band, t.page);
    }
    // With this property set, change() pushes no undo step and setTemplate skips the preview
    // rebuild.
    m_designer->setProperty("dragging", true);
    m_designer->change(t, QString()); // merged into the release's change below
}

void ReportCanvas::mouseReleaseEvent(QMouseEvent* e)
{
    if (m_drag == Drag::None)
        return;
    const Drag drag = m_drag;
    m_drag = Drag::None;
    // Cleared before the change call below, so change pushes one step whose before state was
    // captured at the drag's first move.
    m_designer->setProperty("dragging", false);
    ReportTemplate t = m_designer->reportTemplate();
    // An item dropped on another band moves to it, where its top edge came to lie.
    const int target = drag == Drag::Move ? bandAt(toMm(e->pos()).y()) : -1;
    if (target >= 0 && target != m_dragBand) {
        const QPointF d = toMm(e->pos()) - m_pressMm;
        ReportItem item = t.bands[m_dragBand].items.takeAt(m_designer->selectedItem());
        // Converts the start rectangle's y from the source band's frame to the target's: start y +
        // source top + delta − target top. With source top 20, target top 30, start y 2 and a
        // delta of 12, y becomes 4.
        QRectF r = m_startRect.translated(d.x(), bandTop(m_dragBand) + d.y() - bandTop(target));
        item.rect = clampToBand(r, t.bands[target], t.page);
        // The moved item is appended, so it becomes the topmost item of its new band and is
        // selected there.
        t.bands[target].items.push_back(item);
        m_designer->select(target, int(t.bands[target].items.size() - 1));
    }
    // A press without a move leaves the template equal to the current one, and change then pushes
    // no step.
    m_designer->change(t,
                       drag == Drag::Move ? QStringLiteral("移动") : drag == Drag::Resize ? QStringLiteral("改变大小") : QStringLiteral("带区高度"));
}

// ---- designer ----

ReportDesigner::ReportDesigner(const ReportTemplate& report, const QString& path, const ReportSources& sources, QWidget* parent)
    : QDialog(parent), m_t(report), m_path(path), m_sources(sources), m_undo(new QUndoStack(this))
{
    // Bands are kept in display order from the start; addBand sorts again after each addition.
    sortBands(m_t);
    setObjectName(QStringLiteral("ReportDesigner"));
    setWindowTitle(QStringLiteral("报表设计 - %1").arg(QFileInfo(path).fileName()));
    resize(1010, 720);

    auto* bar = new QToolBar(this);
    // Adds a named toolbar action and connects it to either a lambda or a member slot.
    auto add = [&](const char* name, const QString& text, auto slot) {
        QAction* a = bar->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add("save", QStringLiteral("保存"), [this] { save(); });
    // The stack's undo and redo actions enable themselves and carry the next command's text.
    QAction* undo = m_undo->createUndoAction(this, QStringLiteral("撤销"));
    undo->setObjectName(QStringLiteral("undo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = m_undo->createRedoAction(this, QStringLiteral("重做"));
    redo->setObjectName(QStringLiteral("redo"));
    redo->setShortcut(QKeySequence::Redo);
    bar->addAction(undo);
    bar->addAction(redo);
    bar->addSeparator();
    const std::pair<const char*, ReportItem::Kind> tools[] = {
        {"addText", ReportItem::Text}, {"addField", ReportItem::Field}, {"addLine", ReportItem::Line}, {"addBox", ReportItem::Box}};
    for (const auto& [name, kind] : tools) {
        const ReportItem::Kind k = kind;
        QAction* a = add(name, QStringLiteral("添加") + itemKindName(k), [this, k] {
            // Arming a tool stores the item kind; the next click on a band calls placeItem, which
            // clears it again.
            m_pending = int(k);
            m_status->setText(QStringLiteral("在带区中单击放置%1").arg(itemKindName(k)));
        });
        Q_UNUSED(a);
    }
    auto* bands = new QMenu(this);
    // One menu entry per band kind, in display order; addBand refuses a kind that is already
    // present.
    for (ReportBand::Kind kind : displayOrder) {
        QAction* a = bands->addAction(bandKindName(kind), this, [this, kind] { addBand(kind); });
        a->setObjectName(QStringLiteral("band_%1").arg(int(kind)));
    }
    auto* bandButton = new QToolButton(bar);
    bandButton->setObjectName(QStringLiteral("addBand"));
    bandButton->setText(QStringLiteral("添加带区"));
    bandButton->setMenu(bands);
    bandButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(bandButton);
    add("remove", QStringLiteral("删除"), &ReportDesigner::removeSelected);
    bar->addSeparator();
    // Close runs the overridden reject, which asks about unsaved changes.
    add("closeDesigner", QStringLiteral("关闭"), &ReportDesigner::reject);

    m_canvas = new ReportCanvas(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(m_canvas);
    // Not resizable: the canvas keeps its own size, which setTemplate resets from sizeHint after
    // each change, and the scroll area scrolls over it.
    scroll->setWidgetResizable(false);
    m_canvas->resize(m_canvas->sizeHint());

    auto* panel = new QWidget(this);
    buildPanel(panel);
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("livePreview"));
    m_preview->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_preview->setMinimumWidth(220);
    // The panel above, the live preview below in its own scroll area: both fit a small screen.
    // The panel scrolls upright: with the CJK font its rows are taller than a small screen allows.
    auto* panelScroll = new QScrollArea(this);
    panelScroll->setWidget(panel);
    panelScroll->setWidgetResizable(true);
    panelScroll->setFrameShape(QFrame::NoFrame);
    panelScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The minimum width leaves room for the panel plus its vertical scroll bar, because horizontal
    // scrolling is off.
    panelScroll->setMinimumWidth(panel->minimumSizeHint().width()
                                 + panelScroll->verticalScrollBar()->sizeHint().width());
    auto* right = new QSplitter(Qt::Vertical, this);
    right->addWidget(panelScroll);
    auto* previewBox = new QGroupBox(QStringLiteral("预览（第一页）"), right);
    auto* pl = new QVBoxLayout(previewBox);
    auto* previewScroll = new QScrollArea(previewBox);
    previewScroll->setWidget(m_preview);
    previewScroll->setWidgetResizable(true);
    previewScroll->setMinimumHeight(120);
    pl->addWidget(previewScroll);
    right->addWidget(previewBox);
    // The preview group takes any extra height when the splitter grows.
    right->setStretchFactor(1, 1);

    auto* split = new QSplitter(this);
    split->addWidget(scroll);
    split->addWidget(right);
    // The canvas gets three parts of extra width for each one part the right column gets.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(bar);
    layout->addWidget(split, 1);
    layout->addWidget(m_status);

    // The title carries an asterisk while the undo stack is away from its clean state, which save
    // sets.
    connect(m_undo, &QUndoStack::cleanChanged, this, [this](bool clean) {
        setWindowTitle(QStringLiteral("报表设计 - %1%2").arg(QFileInfo(m_path).fileName(), clean ? QString() : QStringLiteral(" *")));
    });
    // Fills the panel for the initial empty selection and renders the first preview.
    showProperties();
    refreshPreview();
}

ReportDesigner::~ReportDesigner() = default;

void ReportDesigner::buildPanel(QWidget* panel)
{
    auto spin = [panel](double low, double high, double step, const char* name) {
        auto* s = new QDoubleSpinBox(panel);
        s->setObjectName(QLatin1String(name));
        s->setRange(low, high);
        s->setSingleStep(step);
        s->setDecimals(1);
        // With keyboard tracking off, valueChanged fires, and an undo step follows, only when
        // typing is committed, not on every key.
        s->setKeyboardTracking(false);
        return s;
    };
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(0, 0, 0, 0);
    m_itemBox = new QGroupBox(QStringLiteral("项目属性"), panel);
    auto* form = new QFormLayout(m_itemBox);
    m_text = new QLineEdit(m_itemBox);
    m_text->setObjectName(QStringLiteral("propText"));
    m_text->setMaxLength(ReportLimits::textLength);
    form->addRow(QStringLiteral("文本"), m_text);
    m_dataset = new QComboBox(m_itemBox);
    m_dataset->setObjectName(QStringLiteral("propDataset"));
    m_dataset->setEditable(true);
    // Item dataset choices are the source names sorted, plus report, whose fixed fields
    // showProperties lists.
    QStringList names = m_sources.keys();
    names.sort();
    m_dataset->addItems(names);
    m_dataset->addItem(QStringLiteral("report"));
    form->addRow(QStringLiteral("数据集"), m_dataset);
    m_field = new QComboBox(m_itemBox);
    m_field->setObjectName(QStringLiteral("propField"));
    m_field->setEditable(true);
    form->addRow(QStringLiteral("字段"), m_field);
    m_format = new QComboBox(m_itemBox);
    m_format->setObjectName(QStringLiteral("propFormat"));
    m_format->setEditable(true);
    // Format presets; the combo is editable so other formats can be typed, but applyProperties
    // keeps only formats the template parser accepts.
    m_format->addItems({QString(), "0", "0.00", "0.##", "#,##0.00", "money", "yyyy-MM-dd", "yyyy年M月d日"});
    form->addRow(QStringLiteral("格式"), m_format);
    m_font = new QFontComboBox(m_itemBox);
    m_font->setObjectName(QStringLiteral("propFont"));
    form->addRow(QStringLiteral("字体"), m_font);
    m_size = spin(1, ReportLimits::fontSize, 0.5, "propSize");
    auto* style = new QHBoxLayout;
    style->addWidget(m_size);
    m_bold = new QCheckBox(QStringLiteral("粗体"), m_itemBox);
    m_bold->setObjectName(QStringLiteral("propBold"));
    m_italic = new QCheckBox(QStringLiteral("斜体"), m_itemBox);
    m_italic->setObjectName(QStringLiteral("propItalic"));
    style->addWidget(m_bold);
    style->addWidget(m_italic);
    form->addRow(QStringLiteral("字号"), style);
    m_align = new QComboBox(m_itemBox);
    m_align->setObjectName(QStringLiteral("propAlign"));
    m_align->addItems({QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")});
    m_valign = new QComboBox(m_itemBox);
    m_valign->setObjectName(QStringLiteral("propValign"));
    m_valign->addItems({QStringLiteral("顶端"), QStringLiteral("中间"), QStringLiteral("底端")});
    auto* aligns = new QHBoxLayout;
    aligns->addWidget(m_align);
    aligns->addWidget(m_valign);
    form->addRow(QStringLiteral("对齐"), aligns);
    auto* frames = new QHBoxLayout;
    const char* sideNames[] = {"左", "上", "右", "下"};
    for (int i = 0; i < 4; ++i) {
        // Checkbox i stands for frame bit 1 << i, the same bit order that showProperties and
        // applyProperties use.
        m_frames[i] = new QCheckBox(QString::fromUtf8(sideNames[i]), m_itemBox);
        m_frames[i]->setObjectName(QStringLiteral("propFrame%1").arg(i));
        frames->addWidget(m_frames[i]);
    }
    form->addRow(QStringLiteral("边框"), frames);
    m_lineWidth = spin(0, 5, 0.1, "propLineWidth");
    m_wrap = new QCheckBox(QStringLiteral("自动换行"), m_itemBox);
    m_wrap->setObjectName(QStringLiteral("propWrap"));
    auto* lw = new QHBoxLayout;
    lw->addWidget(m_lineWidth);
    lw->addWidget(m_wrap);
    form->addRow(QStringLiteral("线宽"), lw);
    const char* geo[] = {"propX", "propY", "propW", "propH"};
    auto* g1 = new QHBoxLayout;
    auto* g2 = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        // Geometry boxes range up to pageSide; applyProperties then clamps the rectangle to the
        // band and page.
        m_geometry[i] = spin(0, ReportLimits::pageSide, 0.5, geo[i]);
        (i < 2 ? g1 : g2)->addWidget(m_geometry[i]);
    }
    form->addRow(QStringLiteral("位置"), g1);
    form->addRow(QStringLiteral("宽、高"), g2);

    m_bandBox = new QGroupBox(QStringLiteral("带区属性"), panel);
    auto* bandForm = new QFormLayout(m_bandBox);
    m_bandHeight = spin(1, ReportLimits::pageSide, 0.5, "propBandHeight");
    bandForm->addRow(QStringLiteral("高度"), m_bandHeight);
    m_bandDataset = new QComboBox(m_bandBox);
    m_bandDataset->setObjectName(QStringLiteral("propBandDataset"));
    m_bandDataset->setEditable(true);
    // Band datasets offer only source names, without report.
    m_bandDataset->addItems(names);
    bandForm->addRow(QStringLiteral("数据集"), m_bandDataset);
    m_repeat = new QCheckBox(QStringLiteral("明细跨页时重复打印"), m_bandBox);
    m_repeat->setObjectName(QStringLiteral("propRepeat"));
    bandForm->addRow(m_repeat);

    outer->addWidget(m_itemBox);
    outer->addWidget(m_bandBox);

    // Every edit of the panel is one undoable change.
    auto apply = [this] { applyProperties(); };
    // Text applies on editingFinished, so typing a word becomes one step, not one per key.
    connect(m_text, &QLineEdit::editingFinished, this, apply);
    connect(m_field, &QComboBox::currentTextChanged, this, apply);
    connect(m_dataset, &QComboBox::currentTextChanged, this, apply);
    connect(m_format, &QComboBox::currentTextChanged, this, apply);
    connect(m_font, &QFontComboBox::currentFontChanged, this, apply);
    connect(m_align, &QComboBox::currentIndexChanged, this, apply);
    connect(m_valign, &QComboBox::currentIndexChanged, this, apply);
    connect(m_bandDataset, &QComboBox::currentTextChanged, this, apply);
    for (QCheckBox* c : {m_bold, m_italic, m_wrap, m_repeat, m_frames[0], m_frames[1], m_frames[2], m_frames[3]})
        connect(c, &QCheckBox::toggled, this, apply);
    for (QDoubleSpinBox* s : {m_size, m_lineWidth, m_bandHeight, m_geometry[0], m_geometry[1], m_geometry[2], m_geometry[3]})
        connect(s, &QDoubleSpinBox::valueChanged, this, apply);
}

void ReportDesigner::select(int band, int item)
{
    // Selection changes are not undo steps; they only refresh the panel and canvas.
    m_band = band;
    m_item = item;
    showProperties();
    m_canvas->update();
}

void ReportDesigner::setTemplate(const ReportTemplate& t)
{
    m_t = t;
    // After an undo or redo, the selection may point past the end; an out-of-range band or item is
    // cleared.
    if (m_band >= m_t.bands.size())
        m_band = -1;
    if (m_band < 0 || m_item >= m_t.bands[m_band].items.size())
        m_item = -1;
    // The canvas height follows the band heights, so the canvas is resized on every change.
    m_canvas->resize(m_canvas->sizeHint());
    m_canvas->update();
    showProperties();
    // Skipped during a drag; the release's change rebuilds the preview.
    if (!property("dragging").toBool())
        refreshPreview();
}

void ReportDesigner::change(const ReportTemplate& after, const QString& what)
{
    // During a drag the template follows the mouse without an undo step; the release pushes
    // one step from the template as it was before the drag.
    if (property("dragging").toBool()) {
        // Captured only at the first move of a drag, so it holds the template from before the drag
        // began.
        if (!m_dragStart)
            m_dragStart = std::make_unique<ReportTemplate>(m_t);
        setTemplate(after);
        return;
    }
    // A finished drag uses the saved start as its before state; any other edit uses the current
    // template.
    ReportTemplate before = m_dragStart ? *m_dragStart : m_t;
    m_dragStart.reset();
    // An edit that changes nothing, such as a press without a move or a value set back to what it
    // was, pushes no step but still installs after, which refreshes the preview.
    if (before == after) {
        setTemplate(after);
        return;
    }
    // push runs redo, which calls setTemplate(after).
    m_undo->push(new TemplateChange(this, std::move(before), after, what));
}

void ReportDesigner::placeItem(int band, QPointF mm)
{
    ReportTemplate t = m_t;
    ReportItem item;
    // m_pending holds a ReportItem::Kind as an int. It is cleared here first, so each armed tool
    // places exactly one item.
    item.kind = ReportItem::Kind(m_pending);
    m_pending = -1;
    m_status->clear();
    switch (item.kind) {
    case ReportItem::Text:
        item.text = QStringLiteral("文本");
        item.rect = QRectF(mm, QSizeF(30, 6));
        break;
    case ReportItem::Field:
        // A field binds to its band's dataset, else to the first source name, else to report when
        // there are no sources.
        item.dataset = t.bands[band].dataset.isEmpty() ? m_sources.keys().value(0, QStringLiteral("report")) : t.bands[band].dataset;
        item.field = QStringLiteral("iid");
        item.rect = QRectF(mm, QSizeF(30, 6));
        break;
    case ReportItem::Line:
        item.rect = QRectF(mm, QSizeF(40, 0));
        break;
    case ReportItem::Box:
        item.rect = QRectF(mm, QSizeF(30, 10));
        break;
    }
    // Clamping keeps an item placed near an edge inside: a 30×6 text clicked at y 8 in a 10 mm
    // band moves up to y 4.
    item.rect = clampToBand(item.rect, t.bands[band], t.page);
    t.bands[band].items.push_back(item);
    // The selection is set before change, so setTemplate, run by the push, finds the new item's
    // index valid and keeps it selected.
    m_band = band;
    m_item = int(t.bands[band].items.size() - 1);
    change(t, QStringLiteral("添加") + itemKindName(item.kind));
}

void ReportDesigner::addBand(ReportBand::Kind kind)
{
    // Only one band of each kind is allowed.
    if (m_t.band(kind)) {
        showInfo(this, QStringLiteral("已经有“%1”带区。").arg(bandKindName(kind)));
        return;
    }
    ReportTemplate t = m_t;
    ReportBand band;
    band.kind = kind;
    // New bands are 10 mm high; Master and Detail bands get the first source name, or data when
    // there are no sources.
    band.height = 10;
    if (kind == ReportBand::Master || kind == ReportBand::Detail)
        band.dataset = m_sources.keys().value(0, QStringLiteral("data"));
    t.bands.push_back(band);
    // Sorting into display order may place the new band between existing ones.
    sortBands(t);
    m_item = -1;
    change(t, QStringLiteral("添加带区"));
}

void ReportDesigner::removeSelected()
{
    // With no band selected, there is nothing to remove.
    if (m_band < 0)
        return;
    ReportTemplate t = m_t;
    // A selected item is removed on its own; with only a band selected, the band goes with all its
    // items.
    if (m_item >= 0) {
        t.bands[m_band].items.remove(m_item);
        m_item = -1;
    } else {
        t.bands.remove(m_band);
        m_band = -1;
    }
    change(t, QStringLiteral("删除"));
}

void ReportDesigner::showProperties()
{
    // While this is set, applyProperties returns at once, so the setters below, which emit the
    // connected signals, neither write the template back nor push steps.
    m_filling = true;
    const bool hasBand = m_band >= 0 && m_band < m_t.bands.size();
    const bool hasItem = hasBand && m_item >= 0 && m_item < m_t.bands[m_band].items.size();
    m_bandBox->setEnabled(hasBand);
    m_itemBox->setEnabled(hasItem);
    if (hasBand) {
        const ReportBand& band = m_t.bands[m_band];
        m_bandHeight->setValue(band.height);
        m_bandDataset->setEditText(band.dataset);
        // Only Master and Detail bands have a dataset, and only a Master band can repeat.
        m_bandDataset->setEnabled(band.kind == ReportBand::Master || band.kind == ReportBand::Detail);
        m_repeat->setChecked(band.repeat);
        m_repeat->setEnabled(band.kind == ReportBand::Master);
    }
    if (hasItem) {
        const ReportItem& item = m_t.bands[m_band].items[m_item];
        const bool text = item.kind == ReportItem::Text || item.kind == ReportItem::Field;
        const bool field = item.kind == ReportItem::Field;
        m_text->setText(item.text);
        m_text->setEnabled(item.kind == ReportItem::Text);
        m_dataset->setEditText(item.dataset);
        // The columns of the item's dataset, as the last preview read them.
        m_field->clear();
        // The report dataset offers its fixed fields. A source offers the field names of its
        // dataset when one is loaded; otherwise the list stays empty and a field can still be
        // typed.
        if (item.dataset == QLatin1String("report")) {
            m_field->addItems({QStringLiteral("page"), QStringLiteral("pages"), QStringLiteral("date"), QStringLiteral("line")});
        } else if (const auto src = m_sources.constFind(item.dataset); src != m_sources.constEnd() && src->dataset) {
            for (int i = 0; i < src->dataset->fieldCount(); ++i)
                m_field->addItem(src->dataset->fieldName(i));
        }
        m_field->setEditText(item.field);
        m_format->setEditText(item.format);
        // Dataset, field and format are enabled for field items only.
        for (QWidget* w : std::initializer_list<QWidget*>{m_dataset, m_field, m_format})
            w->setEnabled(field);
        m_font->setCurrentFont(QFont(item.font.family));
        m_size->setValue(item.font.size);
        m_bold->setChecked(item.font.bold);
        m_italic->setChecked(item.font.italic);
        // Horizontal index: centre 1, right 2, anything else left 0. Vertical index: top 0, bottom
        // 2, anything else middle 1.
        m_align->setCurrentIndex(item.align & Qt::AlignHCenter ? 1 : item.align & Qt::AlignRight ? 2 : 0);
        m_valign->setCurrentIndex(item.align & Qt::AlignTop ? 0 : item.align & Qt::AlignBottom ? 2 : 1);
        for (int i = 0; i < 4; ++i)
            m_frames[i]->setChecked(item.frame & (1 << i));
        m_wrap->setChecked(item.wrap);
        m_lineWidth->setValue(item.lineWidth);
        const QRectF r = item.rect;
        // Values are in the order x, y, width, height, matching m_geometry.
        const double g[] = {r.x(), r.y(), r.width(), r.height()};
        for (int i = 0; i < 4; ++i)
            m_geometry[i]->setValue(g[i]);
        // Font, alignment, frame and wrap apply to text and field items only; line width and
        // geometry stay enabled for every item.
        for (QWidget* w : std::initializer_list<QWidget*>{m_font, m_size, m_bold, m_italic, m_align, m_valign, m_wrap, m_frames[0], m_frames[1], m_frames[2], m_frames[3]})
            w->setEnabled(text);
    }
    m_filling = false;
}

void ReportDesigner::applyProperties()
{
    // Ignores signals raised while showProperties fills the panel, and edits when no valid band is
    // selected.
    if (m_filling || m_band < 0 || m_band >= m_t.bands.size())
        return;
    ReportTemplate t = m_t;
    ReportBand& band = t.bands[m_band];
    // Rebuilds the whole band and item from every widget each time, so any one changed widget
    // yields a complete new state; change skips it if nothing differs.
    band.height = m_bandHeight->value();
    if (band.kind == ReportBand::Master || band.kind == ReportBand::Detail) {
        // Dataset names must be identifiers of 1 to 64 characters starting with a letter or
        // underscore, otherwise the previous name stays: sales_2 is taken, but 2sales or an empty
        // text is not.
        static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,63}$"));
        if (name.match(m_bandDataset->currentText()).hasMatch())
            band.dataset = m_bandDataset->currentText();
        // Only a Master band keeps repeat; a Detail band gets false.
        band.repeat = band.kind == ReportBand::Master && m_repeat->isChecked();
    }
    if (m_item >= 0 && m_item < band.items.size()) {
        ReportItem& item = band.items[m_item];
        if (item.kind == ReportItem::Text)
            item.text = m_text->text();
        if (item.kind == ReportItem::Field) {
            static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,63}$"));
            if (name.match(m_dataset->currentText()).hasMatch())
                item.dataset = m_dataset->currentText();
            if (name.match(m_field->currentText()).hasMatch())
                item.field = m_field->currentText();
            // Only a format the template file accepts is taken.
            ReportTemplate probe;
            ReportBand b;
            ReportItem i = item;
            i.format = m_format->currentText();
            b.items.push_back(i);
            probe.bands.push_back(b);
            if (parseReportTemplate(reportTemplateBytes(probe), nullptr))
                item.format = m_format->currentText();
        }
        if (item.kind == ReportItem::Text || item.kind == ReportItem::Field) {
            item.font.family = m_font->currentFont().family();
            item.font.size = m_size->value();
            item.font.bold = m_bold->isChecked();
            item.font.italic = m_italic->isChecked();
            const int h[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
            const int v[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
            // Combo indices map back to flags: horizontal 1 with vertical 0 gives AlignHCenter |
            // AlignTop.
            item.align = h[m_align->currentIndex()] | v[m_valign->currentIndex()];
            item.frame = 0;
            for (int i = 0; i < 4; ++i)
                item.frame |= m_frames[i]->isChecked() ? (1 << i) : 0;
            item.wrap = m_wrap->isChecked();
        }
        item.lineWidth = m_lineWidth->value();
        // Geometry from the boxes is clamped and snapped to the band, as on the canvas.
        item.rect = clampToBand(QRectF(m_geometry[0]->value(), m_geometry[1]->value(), m_geometry[2]->value(), m_geometry[3]->value()), band, t.page);
    }
    change(t, QStringLiteral("修改属性"));
}

QImage ReportDesigner::livePreview() const
{
    // Returns the pixmap currently shown, which is empty while the label shows an error.
    return m_preview->pixmap().toImage();
}

void ReportDesigner::refreshPreview()
{
    QString error;
    // Paginates the template against the sources; on failure, the error text replaces the image.
    const auto pages = buildReportPages(m_t, m_sources, &error);
    if (!pages) {
        m_preview->setPixmap(QPixmap());
        m_preview->setText(error);
        m_preview->setWordWrap(true);
        return;
    }
    // k is pixels per millimetre.
    const double k = 1.5; // the whole page at a glance
    // A 210 × 297 mm page gives a 315 × 445 pixel image.
    QImage image(int(m_t.page.width * k), int(m_t.page.height * k), QImage::Format_RGB32);
    image.fill(Qt::white);
    // 1500 dots per metre is 1.5 per millimetre, which matches k, so the image's physical size
    // equals the page's.
    image.setDotsPerMeterX(1500);
    image.setDotsPerMeterY(1500);
    {
        // Scoped so the painter ends before the image is copied into a pixmap.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // Only page 0 is drawn.
        paintReportPage(p, *pages, 0, k);
    }
    m_preview->setPixmap(QPixmap::fromImage(image));
}

bool ReportDesigner::save()
{
    QString error;
    // On failure, the template and the undo history stay, so saving can be retried.
    if (!writeReportTemplate(m_t, m_path, &error)) {
        showError(this, QStringLiteral("报表模板文件“%1”保存失败：%2\n设计中的模板仍保留在窗口中。").arg(m_path, error));
        return false;
    }
    // Marking the stack clean clears the title asterisk through cleanChanged and lets reject close
    // without asking.
    m_undo->setClean();
    m_savedOnce = true;
    m_status->setText(QStringLiteral("已保存到“%1”").arg(m_path));
    return true;
}

void ReportDesigner::reject()
{
    // With unsaved changes, askYesNo returning true triggers a save, and a failed save keeps the
    // dialog open; a false answer closes without saving.
    if (!m_undo->isClean() && askYesNo(this, QStringLiteral("报表模板已修改，是否保存？")) && !save())
        return;
    QDialog::reject();
}

} // namespace plat
