#pragma once
// Ctrl-C (SIGINT) and SIGTERM. During a run (or the password prompt) they do not end the
// process at once, but are noted, so that the run finishes the statement or batch in flight,
// says what it left and exits 130 or 143; a second one, or one at any other time, ends the
// process at once with that status. The signals are blocked in every thread and taken by a
// thread of this watch alone, so that no read or write of a run is ever cut short by one.

#include <atomic>
#include <stdexcept>
#include <thread>

namespace tabrovia {

// Thrown where a run takes notice of a signal.
class run_interrupted : public std::runtime_error {
public:
    explicit run_interrupted(int signal);
    int signal;
};

class interrupt_watch {
public:
    // Must come before any other thread is started: threads inherit the blocked signals.
    interrupt_watch();
    ~interrupt_watch();
    interrupt_watch(const interrupt_watch&) = delete;
    interrupt_watch& operator=(const interrupt_watch&) = delete;

    // The signal received, or 0.
    int received() const { return received_.load(); }
    // Throws run_interrupted once a signal has come.
    void check() const;

    // While one lives, a first signal is noted for check() rather than ending the process.
    class deferral {
    public:
        explicit deferral(const interrupt_watch& watch) : watch_(watch) { ++watch_.deferring_; }
        ~deferral() { --watch_.deferring_; }
        deferral(const deferral&) = delete;
        deferral& operator=(const deferral&) = delete;

    private:
        const interrupt_watch& watch_;
    };

private:
    std::atomic<int> received_{0};
    mutable std::atomic<int> deferring_{0};
    int signals_fd_ = -1;  // the signals, read as data
    int wake_fd_ = -1;     // written to end the watch
    std::thread thread_;
};

}  // namespace tabrovia
