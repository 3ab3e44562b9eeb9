#pragma once
// Small servers of the test suite on 127.0.0.1, each on a free port and serving one
// connection on a thread of its own, for what the private MariaDB can't be made to do: a
// server that asks for the password in clear text, and one that stops answering.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace tabrovia::test {

// A listening socket on 127.0.0.1 at a free port.
class loopback_listener {
public:
    loopback_listener();
    ~loopback_listener();
    loopback_listener(const loopback_listener&) = delete;
    loopback_listener& operator=(const loopback_listener&) = delete;
    int port() const { return port_; }
    // Waits up to `ms` for a connection; -1 when none came.
    int accept_one(int ms) const;

private:
    int fd_ = -1;
    int port_ = 0;
};

// Greets like a MariaDB server offering mysql_native_password and no TLS, then answers the
// login with a switch to mysql_clear_password, and records every byte the client sends: the
// login packet, and what follows the switch.
class clear_text_switch_server {
public:
    clear_text_switch_server();
    ~clear_text_switch_server();
    int port() const { return listener_.port(); }
    // What the client sent after the switch was asked for; complete once the client has
    // closed the connection (or 10 s have passed).
    std::string after_switch();
    // The login packet, empty when none came; complete as after_switch() is.
    std::string login();

private:
    void serve();
    loopback_listener listener_;
    std::mutex mutex_;
    std::string login_;
    std::string after_switch_;
    std::thread thread_;
};

// Passes one connection on to a real server, byte for byte, until the client has sent
// `stall_after` bytes or stall() is called: from then on it passes nothing more either way,
// but keeps both connections open, as a server that stopped would. Each piece from the
// server waits `delay_ms` first, which makes a run slow enough to be interrupted.
class stalling_relay {
public:
    stalling_relay(const std::string& host, int port, std::size_t stall_after = SIZE_MAX,
                   int delay_ms = 0);
    ~stalling_relay();
    int port() const { return listener_.port(); }
    void stall() { stalled_ = true; }
    bool stalled() const { return stalled_.load(); }

private:
    void serve(std::string host, int server_port);
    loopback_listener listener_;
    std::size_t stall_after_;
    int delay_ms_;
    std::atomic<bool> stalled_{false};
    std::atomic<bool> done_{false};
    std::thread thread_;
};

}  // namespace tabrovia::test
