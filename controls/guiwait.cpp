#include "controls/inputguard.h"
#include "db/sqlwait.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QThread>
#include <exception>
#include <thread>

// The database layer's waits as the windows show them: the SQL-wait cursor,
// and blocking calls on a worker thread while the windows keep painting.
namespace {
bool OnGuiThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return qobject_cast<QGuiApplication *>(app) && QThread::currentThread() == app->thread();
}

bool ShowCursor()
{
    if (!OnGuiThread())
        return false;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    return true;
}

void RestoreCursor() { QGuiApplication::restoreOverrideCursor(); }

bool RunOnWorker(const std::function<void()> &work, const std::function<void()> &cancel)
{
    if (!OnGuiThread())
        return false;
    TzoWaitCursor cursor;
    QEventLoop loop;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    {
        TzoInputGuard guard([&] {
            if (cancel)
                cancel();
        });
        loop.exec();
    }
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
    return true;
}

// Installed when the window library is loaded, so that every program that
// shows windows waits this way and the command-line tool runs plainly.
const bool Installed = [] {
    SetSqlWaitHooks({ShowCursor, RestoreCursor, RunOnWorker});
    return true;
}();
} // namespace
