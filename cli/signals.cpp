#include "cli/signals.h"

#include "cli/output.h"
#include "db/dbcontext.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace {

std::atomic<int> g_signal{0};
std::mutex g_mutex; // guards g_context against the command ending meanwhile
TzoDBContext *g_context = nullptr;

sigset_t Handled()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

void Wait()
{
    const sigset_t set = Handled();
    for (;;) {
        int sig = 0;
        if (sigwait(&set, &sig) != 0)
            continue;
        int expected = 0;
        g_signal.compare_exchange_strong(expected, sig);
        std::lock_guard lock(g_mutex);
        if (!g_context) {
            // Nothing to cancel and nothing to say: end as the signal would.
            std::fflush(stdout);
            std::_Exit(128 + sig);
        }
        try {
            g_context->Connection().Driver().Cancel();
        } catch (...) {
            // The command sees the signal and stops anyway.
        }
    }
}

} // namespace

void StartCliSignalThread()
{
    const sigset_t set = Handled();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // A size limit (ulimit -f) makes writes fail with EFBIG instead of
    // killing the process, so the short output is reported.
    std::signal(SIGXFSZ, SIG_IGN);
    std::thread(Wait).detach();
}

int CliSignal() { return g_signal.load(); }

const char *CliSignalName(int signal) { return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "a signal"; }

CliCancelScope::CliCancelScope(TzoDBContext &context)
{
    std::lock_guard lock(g_mutex);
    g_context = &context;
}

CliCancelScope::~CliCancelScope()
{
    std::lock_guard lock(g_mutex);
    g_context = nullptr;
}
