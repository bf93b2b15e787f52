/*
 * Keeps its parts side by side, or stacks them one below the other when the row is narrower than
 * the parts need. On each resize it compares the new width with the sum of the parts' preferred
 * widths and spacing, and switches its box layout between left-to-right and top-to-bottom when the
 * answer changes. minimumSizeHint then reports a height for the current arrangement, so the parent
 * layout makes room for a stacked row.
 */
#include "wraprow.h"

#include <QBoxLayout>
#include <QResizeEvent>

namespace forms {

WrapRow::WrapRow(QWidget* parent) : QWidget(parent)
{
    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addStretch(); // parts keep to the left
}

void WrapRow::addPart(QWidget* part)
{
    // count() - 1 is the trailing stretch added in the constructor, so each part goes just before
    // it, after the parts already added.
    m_layout->insertWidget(m_layout->count() - 1, part, 0, Qt::AlignLeft | Qt::AlignVCenter);
    updateGeometry();
}

bool WrapRow::wrapped() const
{
    return m_layout->direction() == QBoxLayout::TopToBottom;
}

int WrapRow::widthSideBySide() const
{
    int width = 0;
    // The stretch has no widget and is skipped; spacing counts before every part but the first.
    // For example, parts of 100 and 80 with spacing 6 need 186.
    for (int i = 0; i < m_layout->count(); ++i)
        if (const QWidget* part = m_layout->itemAt(i)->widget())
            width += part->sizeHint().width() + (i ? m_layout->spacing() : 0);
    return width;
}

QSize WrapRow::minimumSizeHint() const
{
    // As narrow as the widest part; as high as the parts need in the current arrangement.
    int width = 0, height = 0;
    for (int i = 0; i < m_layout->count(); ++i) {
        const QWidget* part = m_layout->itemAt(i)->widget();
        if (!part || part->isHidden())
            continue;
        const QSize min = part->minimumSizeHint().expandedTo(part->minimumSize());
        width = std::max(width, min.width());
        const int h = std::max(min.height(), part->sizeHint().height());
        // Stacked heights add up with spacing between them, while side by side the tallest part
        // counts. For example, heights 24 and 30 with spacing 6 give 60 stacked and 30 side by
        // side.
        height = wrapped() ? height + h + (height ? m_layout->spacing() : 0) : std::max(height, h);
    }
    return {width, height};
}

void WrapRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A width exactly equal to the needed width stays side by side.
    const auto direction = event->size().width() >= widthSideBySide() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (direction != m_layout->direction()) {
        m_layout->setDirection(direction);
        // The height in minimumSizeHint depends on the direction, so the parent must ask again.
        updateGeometry();
    }
}

} // namespace forms
