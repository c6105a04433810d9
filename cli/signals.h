#pragma once

class TzoDBContext;

// SIGINT and SIGTERM in talvane-cli: a thread of its own takes them, records
// the first, and cancels the statement running on the registered connection,
// so the command can stop at once, flush what it has and say what was done.
// Without a registered connection the process ends at once with 128 + signal.

// Blocks the two signals in every thread and starts the thread that waits for
// them. Call first in main, before any other thread starts.
void StartCliSignalThread();
// The signal received (SIGINT, SIGTERM) or 0.
int CliSignal();
// "SIGINT" / "SIGTERM".
const char *CliSignalName(int signal);

// While it lives, a signal cancels the statement running on context.
class CliCancelScope
{
public:
    explicit CliCancelScope(TzoDBContext &context);
    ~CliCancelScope();
    CliCancelScope(const CliCancelScope &) = delete;
    CliCancelScope &operator=(const CliCancelScope &) = delete;
};
