#pragma once
#include <QElapsedTimer>

class QProgressBar;

namespace plat {

// How far a long action has come, shown on a progress bar while the action holds the event loop
// (the clerk's input waits until it ends). The position follows every step of the work; the bar,
// and with it whatever else of its window changed, is drawn only when the percent changes, at most
// once every 50 ms, and once more with the last position when the action ends, so that drawing
// never costs more than the work it shows.
class ProgressReporter {
public:
    explicit ProgressReporter(QProgressBar* bar) : m_bar(bar) {}

    // Range 0..maximum (1 at least), position 0, drawn at once.
    void start(int maximum);
    // One step further.
    void step() { moveTo(m_position + 1); }
    // To the position within the current range.
    void moveTo(int position);
    // To the position within a new range 0..maximum.
    void moveTo(int position, int maximum);
    // The action has ended: the last position is drawn now.
    void finish();

    int position() const { return m_position; }
    int maximum() const { return m_maximum; }

    // The shortest time between two drawings during the work.
    static constexpr int MinimumIntervalMs = 50;

private:
    void draw();

    QProgressBar* m_bar;
    int m_position = 0;
    int m_maximum = 1;
    qint64 m_drawnPercent = -1;
    QElapsedTimer m_sinceDrawn;
};

} // namespace plat
