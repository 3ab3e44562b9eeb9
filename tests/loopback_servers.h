#pragma once
// Small servers of the test suite on 127.0.0.1, each on a free port and serving one
// connection on a thread of its own, for what the private MariaDB can't be made to do: a
// server that asks for the password in clear text, and one that stops answering.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <cstdint>
#include <string>
#include <thread>

namespace tabrovia::test {

// The wire of the fakes: waiting for bytes, sending them whole, and the protocol's packets
// (three bytes of length, the sequence number, the payload).
bool wait_readable(int fd, int ms);
void send_all(int fd, const std::string& bytes);
std::string packet(std::uint8_t sequence, const std::string& payload);
// Reads one packet; empty when the connection ends or nothing comes within `ms`.
std::string read_packet(int fd, int ms);
// The initial handshake (protocol version 10) of a server that offers mysql_native_password
// and no TLS, and `more_capabilities`.
std::string greeting(std::uint32_t more_capabilities = 0);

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
// server waits `delay_ms` first, which makes a run slow enough to be interrupted. With
// `one_statement_a_trip`, it clears CLIENT_MULTI_STATEMENTS in the client's login (which must
// be without TLS), as a proxy that takes one statement to a round trip would.
class stalling_relay {
public:
    stalling_relay(const std::string& host, int port, std::size_t stall_after = SIZE_MAX,
                   int delay_ms = 0, bool one_statement_a_trip = false);
    ~stalling_relay();
    int port() const { return listener_.port(); }
    void stall() { stalled_ = true; }
    bool stalled() const { return stalled_.load(); }

private:
    void serve(std::string host, int server_port);
    loopback_listener listener_;
    std::size_t stall_after_;
    int delay_ms_;
    bool one_statement_a_trip_;
    std::atomic<bool> stalled_{false};
    std::atomic<bool> done_{false};
    std::thread thread_;
};

}  // namespace tabrovia::test
