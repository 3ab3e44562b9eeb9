#include "interrupt_watch.h"

#include <signal.h>

#include <cstdlib>
#include <ctime>

namespace tabrovia {

namespace {

sigset_t interrupt_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

}  // namespace

run_interrupted::run_interrupted(int signal)
    : std::runtime_error(signal == SIGTERM ? "stopped by SIGTERM" : "interrupted"),
      signal(signal) {}

interrupt_watch::interrupt_watch() {
    const sigset_t set = interrupt_signals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    thread_ = std::jthread([this, set](std::stop_token stop) {
        // Waits in short steps, so that the watch ends soon after it is asked to.
        const timespec step{0, 100'000'000};
        while (!stop.stop_requested()) {
            const int signal = sigtimedwait(&set, nullptr, &step);
            if (signal <= 0) continue;
            if (deferring_.load() == 0 || received_.load() != 0) std::_Exit(128 + signal);
            received_.store(signal);
        }
    });
}

void interrupt_watch::check() const {
    if (const int signal = received()) throw run_interrupted(signal);
}

}  // namespace tabrovia
