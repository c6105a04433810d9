#pragma once
#include <functional>

// Shows the SQL-wait cursor while alive and restores the previous one, also
// when an exception passes. Does nothing until the window layer installs its
// cursor (outside a GUI application it never does).
class TzoWaitCursor
{
public:
    TzoWaitCursor();
    ~TzoWaitCursor();
    TzoWaitCursor(const TzoWaitCursor &) = delete;
    TzoWaitCursor &operator=(const TzoWaitCursor &) = delete;

private:
    bool m_shown = false;
};

// Runs work, a blocking call into the database, without freezing the program:
// in a GUI application on its main thread, work runs on a worker thread while
// the windows keep painting under the SQL-wait cursor, input is held off, and
// Escape calls cancel (from this thread). Anywhere else work runs directly.
// An exception of work is rethrown here.
void RunSqlWait(const std::function<void()> &work, const std::function<void()> &cancel);

// What the window layer plugs in. showCursor returns whether it showed the
// cursor (false away from the GUI thread); runWait runs work as RunSqlWait
// describes, or returns false to let work run directly.
struct TzoSqlWaitHooks {
    std::function<bool()> showCursor;
    std::function<void()> restoreCursor;
    std::function<bool(const std::function<void()> &work, const std::function<void()> &cancel)> runWait;
};
void SetSqlWaitHooks(TzoSqlWaitHooks hooks);
