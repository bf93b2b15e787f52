// The progress of a long action on its bar: every step counted, the bar drawn only when its
// percent changes and at most once every 50 ms, the last position always drawn, the rest of the
// window painted with it, and the clerk's input left waiting until the action ends.
#include "paintlog.h"
#include "progress.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A window with a bar, a label and a button, shown and painted once.
struct Window {
    QWidget widget;
    QProgressBar* bar = new QProgressBar(&widget);
    QLabel* label = new QLabel(QStringLiteral("等待"), &widget);
    QPushButton* button = new QPushButton(QStringLiteral("查询"), &widget);

    Window()
    {
        auto* layout = new QVBoxLayout(&widget);
        layout->addWidget(label);
        layout->addWidget(button);
        layout->addWidget(bar);
        widget.show();
        QApplication::processEvents();
    }
};

qint64 percentOf(const PaintLog::Paint& p)
{
    return qint64(p.value) * 100 / p.maximum;
}

TEST(ProgressTest, FastWorkIsDrawnAtItsStartAndItsEndOnly)
{
    Window w;
    PaintLog log(w.bar);
    plat::ProgressReporter progress(w.bar);
    const int rows = 200000;
    progress.start(rows);
    for (int r = 0; r < rows; ++r)
        progress.step();
    progress.finish();
    EXPECT_EQ(progress.position(), rows);
    ASSERT_GE(log.paints.size(), 2);
    EXPECT_LE(log.paints.size(), log.allowedPaints());
    EXPECT_EQ(log.paints.first().value, 0);
    EXPECT_EQ(log.paints.first().maximum, rows);
    EXPECT_EQ(log.paints.last().value, rows);
    EXPECT_EQ(w.bar->value(), rows);
}

TEST(ProgressTest, SlowWorkIsDrawnWhenItsPercentChangesAtMostEvery50Ms)
{
    Window w;
    PaintLog log(w.bar);
    int labelPaints = 0, clicks = 0;
    QObject::connect(w.button, &QPushButton::clicked, [&] { ++clicks; });
    struct LabelPaints : QObject {
        int& count;
        explicit LabelPaints(int& c) : count(c) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            count += e->type() == QEvent::Paint;
            return false;
        }
    } labelFilter(labelPaints);
    w.label->installEventFilter(&labelFilter);

    // A click that arrives while the action runs.
    const QPointF centre = QRectF(w.button->rect()).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(w.button, new QMouseEvent(type, centre, w.button->mapToGlobal(centre), Qt::LeftButton,
                                                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                              Qt::NoModifier));
    w.label->setText(QStringLiteral("正在查询"));

    plat::ProgressReporter progress(w.bar);
    const int rows = 400;
    progress.start(rows);
    EXPECT_GE(labelPaints, 1) << "the window is painted with the bar";
    for (int r = 0; r < rows; ++r) {
        QThread::usleep(1000);
        progress.step();
    }
    progress.finish();
    EXPECT_EQ(clicks, 0) << "no input is taken while the action runs";

    // At least every 100 ms of 400 drawn along the way, besides the start and the end.
    ASSERT_GE(log.paints.size(), 4);
    EXPECT_LE(log.paints.size(), log.allowedPaints());
    for (qsizetype i = 1; i + 1 < log.paints.size(); ++i) {
        EXPECT_GE(log.paints[i].ms - log.paints[i - 1].ms, 50) << "paint " << i;
        EXPECT_GT(percentOf(log.paints[i]), percentOf(log.paints[i - 1])) << "paint " << i;
    }
    EXPECT_EQ(log.paints.last().value, rows);

    QApplication::processEvents();
    EXPECT_EQ(clicks, 1) << "the click waits for the action's end";
}

TEST(ProgressTest, PositionsStayWithinTheirRange)
{
    QProgressBar bar;
    plat::ProgressReporter progress(&bar);
    const struct {
        int position;
        int maximum; // 0: the range stays
        int shown;
        int shownMaximum;
    } cases[] = {
        {5, 0, 5, 10},
        {11, 0, 10, 10},   // past the end: the end
        {-3, 0, 0, 10},    // before the start: the start
        {140, 200, 140, 200}, // a new range
        {7, 0, 7, 200},
        {0, -1, 0, 1},     // an empty range still has a step
    };
    progress.start(10);
    for (const auto& c : cases) {
        if (c.maximum)
            progress.moveTo(c.position, c.maximum);
        else
            progress.moveTo(c.position);
        progress.finish();
        EXPECT_EQ(bar.value(), c.shown) << c.position << "/" << c.maximum;
        EXPECT_EQ(bar.maximum(), c.shownMaximum) << c.position << "/" << c.maximum;
    }
    progress.start(0);
    EXPECT_EQ(bar.maximum(), 1);
    EXPECT_EQ(bar.value(), 0);
}

} // namespace
