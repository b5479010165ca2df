#include "platform/core/termination.h"

#include <csignal>
#include <initializer_list>

namespace engine {

namespace {
volatile std::sig_atomic_t g_signal = 0;

void onTerminate(int sig) {
    if (g_signal != 0) {
        // Asked twice: the shutdown is stuck or too slow for the user; die as the signal says.
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    g_signal = sig;
}
}  // namespace

void installTerminationHandlers() {
    struct sigaction sa {};
    sa.sa_handler = onTerminate;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
}

bool terminationRequested() { return g_signal != 0; }
int terminationSignal() { return g_signal; }

}  // namespace engine
