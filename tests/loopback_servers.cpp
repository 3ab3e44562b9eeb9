/*
 * Socket and packet helpers for fake database servers, and two servers built on them. A listener
 * takes a port the system picks, and a worker thread accepts one client there and speaks the
 * protocol by hand through packet(), read_packet() and send_all(). The authentication fake records
 * what a client sends before and after a switch of method; the relay copies bytes both ways until
 * it is told to go silent. Results guarded by a mutex are handed out after the worker is joined,
 * while the relay is steered by atomic flags its loop looks at on every turn.
 */
#include "loopback_servers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace tabrovia::test {

namespace {

sockaddr_in loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Low byte first, as the protocol writes its integers: 0x0002 becomes 02 00.
std::string le16(std::uint16_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

}  // namespace

std::string greeting(std::uint32_t more_capabilities) {
    const std::uint32_t caps = 0x00000001 /* LONG_PASSWORD */ | 0x00000200 /* PROTOCOL_41 */ |
                               0x00002000 /* TRANSACTIONS */ | 0x00008000 /* SECURE_CONNECTION */ |
                               0x00010000 /* MULTI_STATEMENTS */ | 0x00020000 /* MULTI_RESULTS */ |
                               0x00080000 /* PLUGIN_AUTH */ | 0x00000008 /* CONNECT_WITH_DB */ |
                               more_capabilities;
    std::string g;
    g += '\x0a';
    // The '\0' is added as a char of its own because a zero inside a plain literal would end the
    // string there.
    g += std::string("5.5.5-10.11.0-fake") + '\0';
    g += std::string("\x01\x00\x00\x00", 4);  // connection id
    g += "abcdefgh";                          // first part of the scramble
    g += '\0';
    // The 32 capability bits travel in two halves: the low 16 here, the high 16 after the
    // character set and the status. MULTI_STATEMENTS, 0x00010000, is therefore bit 0 of the second
    // half.
    g += le16(static_cast<std::uint16_t>(caps & 0xFFFF));
    g += '\x2d';  // utf8mb4_general_ci
    g += le16(0x0002);  // autocommit
    g += le16(static_cast<std::uint16_t>(caps >> 16));
    // The count covers both scramble parts and the closing zero: 8 + 12 + 1 = 21.
    g += '\x15';  // scramble length, 21
    g += std::string(10, '\0');
    g += std::string("ijklmnopqrst") + '\0';  // second part of the scramble
    g += std::string("mysql_native_password") + '\0';
    return packet(0, g);
}

bool wait_readable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    // A closed peer also counts as readable, and the recv that follows then reports the end. A
    // timeout and a poll error both give false.
    return ::poll(&p, 1, ms) > 0;
}

void send_all(int fd, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed connection into an error return, where SIGPIPE would end the whole test program.
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// A protocol packet: three bytes of length, the sequence number, the payload.
std::string packet(std::uint8_t sequence, const std::string& payload) {
    std::string p;
    // The length field has 24 bits, so a payload must stay below 16 MiB. 300 bytes, 0x12C, are
    // written as 2C 01 00.
    const auto n = static_cast<std::uint32_t>(payload.size());
    p += static_cast<char>(n & 0xFF);
    p += static_cast<char>((n >> 8) & 0xFF);
    p += static_cast<char>((n >> 16) & 0xFF);
    p += static_cast<char>(sequence);
    return p + payload;
}

// Reads one packet; empty when the connection ends or nothing comes within `ms`.
std::string read_packet(int fd, int ms) {
    std::string bytes;
    // The header comes first; once 4 bytes are in, the length they hold sets the target. A payload
    // of 7 ends the loop at 11 bytes.
    while (bytes.size() < 4 || bytes.size() < 4 + (static_cast<unsigned char>(bytes[0]) |
                                                    static_cast<unsigned char>(bytes[1]) << 8 |
                                                    static_cast<unsigned char>(bytes[2]) << 16)) {
        // The limit applies to each wait, not to the packet as a whole, so a slow sender can take
        // longer than `ms` in total.
        if (!wait_readable(fd, ms)) return {};
        char c[4096];
        // Never asks for more than surely belongs to this packet: the rest of the header, then
        // single bytes. A larger read could swallow the start of the next packet, which has no
        // buffer to wait in.
        const std::size_t want = bytes.size() < 4 ? 4 - bytes.size() : 1;
        const ssize_t n = ::recv(fd, c, want, 0);
        if (n <= 0) return {};
        bytes.append(c, static_cast<std::size_t>(n));
    }
    return bytes;
}

loopback_listener::loopback_listener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the system choose a free port; getsockname below finds out which, so tests can
    // run side by side.
    sockaddr_in a = loopback(0);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(fd_, 4) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
}

loopback_listener::~loopback_listener() { ::close(fd_); }

int loopback_listener::accept_one(int ms) const {
    if (!wait_readable(fd_, ms)) return -1;
    return ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
}

clear_text_switch_server::clear_text_switch_server() : thread_([this] { serve(); }) {}

clear_text_switch_server::~clear_text_switch_server() {
    if (thread_.joinable()) thread_.join();
}

void clear_text_switch_server::serve() {
    const int fd = listener_.accept_one(10000);
    if (fd < 0) return;
    send_all(fd, greeting());
    const std::string login = read_packet(fd, 10000);
    {
        // Stored even when empty, which is how login() shows that no packet came.
        const std::lock_guard lock(mutex_);
        login_ = login;
    }
    if (!login.empty()) {
        // An authentication switch request: 0xFE, the method's name, its data.
        const std::uint8_t sequence = static_cast<std::uint8_t>(login[3] + 1);
        send_all(fd, packet(sequence, std::string("\xfe") + "mysql_clear_password" + '\0'));
        // Reading stops at the first 200 ms of silence, at the end of the connection, or after 10
        // s at the latest.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until && wait_readable(fd, 200)) {
            char c[4096];
            const ssize_t n = ::recv(fd, c, sizeof c, 0);
            if (n <= 0) break;
            const std::lock_guard lock(mutex_);
            after_switch_.append(c, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
}

std::string clear_text_switch_server::after_switch() {
    // The join comes before the lock: the worker takes the same mutex to append, so joining while
    // holding it could wait forever.
    if (thread_.joinable()) thread_.join();
    const std::lock_guard lock(mutex_);
    return after_switch_;
}

std::string clear_text_switch_server::login() {
    if (thread_.joinable()) thread_.join();
    const std::lock_guard lock(mutex_);
    return login_;
}

stalling_relay::stalling_relay(const std::string& host, int port, std::size_t stall_after,
                               int delay_ms, bool one_statement_a_trip)
    : stall_after_(stall_after), delay_ms_(delay_ms), one_statement_a_trip_(one_statement_a_trip),
      thread_([this, host, port] { serve(host, port); }) {}

stalling_relay::~stalling_relay() {
    done_ = true;
    thread_.join();
}

void stalling_relay::serve(std::string host, int server_port) {
    int client = -1;
    while (!done_ && client < 0) client = listener_.accept_one(100);
    if (client < 0) return;
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = loopback(server_port);
    ::inet_pton(AF_INET, host.c_str(), &a.sin_addr);
    if (::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(client);
        ::close(server);
        return;
    }
    std::size_t from_client = 0;
    std::vector<char> buffer(1 << 16);
    while (!done_) {
        // Neither socket is read any more, but done_ is still checked, so the destructor can end a
        // stalled relay.
        if (stalled_) {
            // Holds both ends open and silent.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        if (::poll(fds, 2, 100) <= 0) continue;
        if (fds[0].revents) {
            const ssize_t n = ::recv(client, buffer.data(), buffer.size(), 0);
            if (n <= 0) break;
            // The login's capability flags follow the packet's 4-byte header, low byte
            // first: CLIENT_MULTI_STATEMENTS is bit 16, in the third.
            if (one_statement_a_trip_ && from_client == 0 && n >= 7) buffer[6] &= ~0x01;
            // Counts the piece just read, before it is passed on. With a limit of 100 and two
            // pieces of 60, the second brings the count to 120 and is held back whole, so the
            // server has seen 60 bytes.
            from_client += static_cast<std::size_t>(n);
            if (from_client > stall_after_) {
                stalled_ = true;
                continue;
            }
            send_all(server, std::string(buffer.data(), static_cast<std::size_t>(n)));
        }
        if (fds[1].revents) {
            const ssize_t n = ::recv(server, buffer.data(), buffer.size(), 0);
            if (n <= 0) break;
            // Slept once for each piece read, at most 64 KiB, so a large result is delayed many
            // times over.
            if (delay_ms_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms_));
            send_all(client, std::string(buffer.data(), static_cast<std::size_t>(n)));
        }
    }
    ::close(client);
    ::close(server);
}

}  // namespace tabrovia::test
