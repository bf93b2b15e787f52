#pragma once
#include <QElapsedTimer>
#include <QEvent>
#include <QList>
#include <QProgressBar>

#include <algorithm>

// Records each time a progress bar is painted: when (milliseconds since the log began) and the
// value and maximum it showed.
class PaintLog : public QObject {
public:
    struct Paint {
        qint64 ms;
        int value;
        int maximum;
    };

    explicit PaintLog(QProgressBar* bar) : m_bar(bar)
    {
        m_clock.start();
        bar->installEventFilter(this);
    }
    ~PaintLog() override { m_bar->removeEventFilter(this); }

    qint64 elapsedMs() const { return m_clock.elapsed(); }
    // The most a bar may be painted over the log's time: once per 50 ms, and extra paints for
    // the start, the end and the bar's return to 0 after it.
    qint64 allowedPaints() const { return elapsedMs() / 50 + 4; }
    // The highest value painted: where the work ended.
    int highestValue() const
    {
        int highest = 0;
        for (const Paint& p : paints)
            highest = std::max(highest, p.value);
        return highest;
    }

    QList<Paint> paints;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            paints.append({m_clock.elapsed(), m_bar->value(), m_bar->maximum()});
        return false;
    }

private:
    QProgressBar* m_bar;
    QElapsedTimer m_clock;
};
