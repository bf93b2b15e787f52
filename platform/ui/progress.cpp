#include "progress.h"

#include <QProgressBar>

#include <algorithm>

namespace plat {

namespace {

qint64 percentOf(int position, int maximum)
{
    return qint64(position) * 100 / maximum;
}

} // namespace

void ProgressReporter::start(int maximum)
{
    m_maximum = std::max(maximum, 1);
    m_position = 0;
    draw();
}

void ProgressReporter::moveTo(int position)
{
    m_position = std::clamp(position, 0, m_maximum);
    // Checked on every step, so the test that keeps the bar still must cost next to nothing.
    if (percentOf(m_position, m_maximum) == m_drawnPercent)
        return;
    if (m_sinceDrawn.isValid() && m_sinceDrawn.elapsed() < MinimumIntervalMs)
        return;
    draw();
}

void ProgressReporter::moveTo(int position, int maximum)
{
    m_maximum = std::max(maximum, 1);
    moveTo(position);
}

void ProgressReporter::finish()
{
    draw();
}

void ProgressReporter::draw()
{
    m_drawnPercent = percentOf(m_position, m_maximum);
    // The bar repaints itself on some changes of its value; it is kept from doing so here so that
    // each drawing paints it once. A repaint also paints what else of the window waits to be
    // painted, and runs no event: input stays queued.
    m_bar->setUpdatesEnabled(false);
    m_bar->setRange(0, m_maximum);
    m_bar->setValue(m_position);
    m_bar->setUpdatesEnabled(true);
    m_bar->repaint();
    // Counted from the end of the drawing, so the work always gets the time between two.
    m_sinceDrawn.start();
}

} // namespace plat
