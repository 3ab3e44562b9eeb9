#include "password_prompt.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "interrupt_watch.h"

namespace tabrovia {

namespace {

// The controlling terminal, opened for the prompt and closed on every way out.
class terminal {
public:
    terminal() : fd_(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)) {
        if (fd_ < 0)
            throw std::runtime_error(
                std::string("no terminal to ask for the password on (") + std::strerror(errno) +
                "); set the environment variable TABROVIA_PASSWORD");
    }
    ~terminal() { ::close(fd_); }
    terminal(const terminal&) = delete;
    terminal& operator=(const terminal&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// Turns the terminal's echo off for its lifetime, so that the typed password never shows.
class echo_off {
public:
    explicit echo_off(int fd) : fd_(fd) {
        if (::tcgetattr(fd_, &saved_) != 0) return;
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        active_ = ::tcsetattr(fd_, TCSANOW, &quiet) == 0;
    }
    ~echo_off() {
        if (active_) ::tcsetattr(fd_, TCSANOW, &saved_);
    }
    echo_off(const echo_off&) = delete;
    echo_off& operator=(const echo_off&) = delete;

private:
    int fd_;
    termios saved_{};
    bool active_ = false;
};

void write_all(int fd, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the prompt is a courtesy; reading still works without it
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

std::string typed_password(const std::string& user, const std::string& where,
                           const interrupt_watch& signals) {
    const interrupt_watch::deferral noted(signals);
    terminal tty;
    std::string password;
    {
        // Echo goes off before the prompt shows, so that nothing typed at once is echoed.
        echo_off guard(tty.fd());
        write_all(tty.fd(), "Password for " + user + "@" + where + ": ");
        for (char c;;) {
            // Ctrl-C is taken by the signal watch: look for it between short waits, and leave
            // with the echo restored (the guard) and the cursor on a fresh line.
            pollfd ready{tty.fd(), POLLIN, 0};
            if (::poll(&ready, 1, 100) == 0) {
                if (signals.received()) {
                    write_all(tty.fd(), "\n");
                    signals.check();
                }
                continue;
            }
            const ssize_t n = ::read(tty.fd(), &c, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0 || c == '\n' || c == '\r') break;
            password += c;
        }
    }
    // The Enter key's newline was not echoed either.
    write_all(tty.fd(), "\n");
    return password;
}

}  // namespace tabrovia
