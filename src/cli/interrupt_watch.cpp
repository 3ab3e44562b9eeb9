/*
 * Takes SIGINT and SIGTERM as data on a thread of its own, which either ends the process or stores
 * the signal's number. The working thread meets a stored number when it next calls check(), which
 * throws. The destructor stops the thread through an eventfd.
 */
#include "interrupt_watch.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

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
    // Must precede signalfd: an unblocked signal would still take its default action and end the
    // process.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    signals_fd_ = signalfd(-1, &set, SFD_CLOEXEC);
    wake_fd_ = eventfd(0, EFD_CLOEXEC);
    if (signals_fd_ < 0 || wake_fd_ < 0) {
        // Kept now, because the close calls below may overwrite errno.
        const int error = errno;
        if (signals_fd_ >= 0) ::close(signals_fd_);
        if (wake_fd_ >= 0) ::close(wake_fd_);
        throw std::runtime_error(std::string("Cannot watch for Ctrl-C: ") + std::strerror(error));
    }
    // Waits for a signal or the wake-up of the destructor, so that the program ends the
    // moment its work is done.
    thread_ = std::thread([this] {
        pollfd watched[2] = {{signals_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
        for (;;) {
            if (poll(watched, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            // Looked at first, so a wake-up ends the thread even when a signal is pending too.
            if (watched[1].revents != 0) return;
            signalfd_siginfo info;
            if (::read(signals_fd_, &info, sizeof info) != sizeof info) continue;
            const int signal = static_cast<int>(info.ssi_signo);
            // Runs no destructors. SIGINT is 2, so the status is 128 + 2 = 130.
            if (deferring_.load() == 0 || received_.load() != 0) std::_Exit(128 + signal);
            received_.store(signal);
        }
    });
}

interrupt_watch::~interrupt_watch() {
    // One write to a fresh eventfd can't fail: the watch always wakes.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t woken = ::write(wake_fd_, &one, sizeof one);
    // Joined before the closes, as the thread still polls both descriptors.
    thread_.join();
    ::close(signals_fd_);
    ::close(wake_fd_);
}

void interrupt_watch::check() const {
    if (const int signal = received()) throw run_interrupted(signal);
}

}  // namespace tabrovia
