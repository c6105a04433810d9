// Long statements do not freeze the program: the work runs on a worker
// thread while events are processed, input is held off and Escape cancels.
#include "controls/inputguard.h"
#include "db/sqlwait.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Counts the key presses that reach it.
class KeyCounter : public QWidget
{
public:
    // Key presses delivered to the widget. It stays 0 when input is held off while work runs.
    int presses = 0;

protected:
    void keyPressEvent(QKeyEvent *) override { ++presses; }
};

// Posts rather than sends, so the event waits in the queue until a loop processes it. That is
// where RunSqlWait or EscapePressed can see or drop it.
void PostKey(QWidget *target, int key)
{
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
}

// The timer can only fire on the caller's thread. A tick reaching the worker's polling loop, which
// gives up after about ten seconds, shows that RunSqlWait kept processing events while it waited.
TEST(SqlWait, EventsAreProcessedWhileTheWorkRuns)
{
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    std::atomic<bool> sawTick{false};
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id worker;
    RunSqlWait(
        [&] {
            worker = std::this_thread::get_id();
            // Wait until the caller's loop has handled a timer: it is not blocked.
            for (int i = 0; i < 1000 && ticks == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            sawTick = ticks > 0;
        },
        {});
    EXPECT_TRUE(sawTick);
    EXPECT_NE(worker, caller);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr); // restored
}

TEST(SqlWait, TheWaitCursorShowsDuringTheWork)
{
    std::atomic<bool> done{false};
    bool waitShown = false;
    // A zero-delay shot runs from the loop that RunSqlWait spins, so it samples the cursor while
    // the work is still running.
    QTimer::singleShot(0, [&] {
        const QCursor *c = QGuiApplication::overrideCursor();
        waitShown = c && c->shape() == Qt::WaitCursor;
        done = true;
    });
    RunSqlWait(
        [&] {
            for (int i = 0; i < 1000 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        },
        {});
    EXPECT_TRUE(waitShown);
}

TEST(SqlWait, EscapeCancelsAndOtherInputIsHeldOff)
{
    KeyCounter widget;
    std::atomic<bool> cancelled{false};
    // Posts A and then Escape after 20 ms. Escape triggers the cancel callback, whose flag ends
    // the worker's loop. The A press is swallowed, so the widget counts none.
    QTimer::singleShot(20, [&] {
        PostKey(&widget, Qt::Key_A);
        PostKey(&widget, Qt::Key_Escape);
    });
    RunSqlWait(
        [&] {
            for (int i = 0; i < 1000 && !cancelled; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        },
        [&] { cancelled = true; });
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(widget.presses, 0);
}

TEST(SqlWait, ErrorsOfTheWorkReachTheCaller)
{
    // An exception thrown on the worker reaches the caller, and the override cursor is gone
    // afterwards as well.
    EXPECT_THROW(RunSqlWait([] { throw std::runtime_error("boom"); }, {}), std::runtime_error);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(SqlWait, AwayFromTheGuiThreadTheWorkRunsDirectly)
{
    std::thread::id ran, outer;
    // RunSqlWait is called from a plain thread, so the work must run inline on that same thread.
    std::thread t([&] {
        outer = std::this_thread::get_id();
        RunSqlWait([&] { ran = std::this_thread::get_id(); }, {});
    });
    t.join();
    EXPECT_EQ(ran, outer);
}

TEST(EscapePressed, ReportsEscapeOnceAndDropsOtherKeys)
{
    KeyCounter widget;
    EXPECT_FALSE(EscapePressed());
    PostKey(&widget, Qt::Key_B);
    EXPECT_FALSE(EscapePressed());
    PostKey(&widget, Qt::Key_Escape);
    // Queued presses are drained: Escape is reported once, B is discarded, and the next call sees
    // nothing.
    EXPECT_TRUE(EscapePressed());
    EXPECT_FALSE(EscapePressed());
    EXPECT_EQ(widget.presses, 0);
    // Outside the polling keys reach the windows as always.
    PostKey(&widget, Qt::Key_B);
    QCoreApplication::processEvents();
    EXPECT_EQ(widget.presses, 1);
}

} // namespace
