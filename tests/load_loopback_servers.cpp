/*
 * Two fake peers that stand between a test's client and a real or pretended server, each run by a
 * thread started in its constructor. One plays the server side itself: greeting, login, OK, then a
 * request for a file, after which it collects what the client sends. The other joins the client to
 * a real server and cuts query packets on their way there. The test thread meets the workers only
 * through atomics, a mutex and join(), so recorded bytes are read after the worker has ended.
 */
#include "load_loopback_servers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace tabrovia::test {

namespace {

// Needs at least three bytes. Each goes through unsigned char, since a char of 0x80 or more could
// turn negative and set all the higher bits. Bytes 05 01 00 give 5 + 256 = 261.
std::size_t payload_size(const std::string& bytes) {
    return static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8 |
           static_cast<unsigned char>(bytes[2]) << 16;
}

// The length is given because the text begins with a zero byte: built from the literal alone, the
// string would be empty.
const std::string ok_payload("\x00\x00\x00\x02\x00\x00\x00", 7);

int connect_to(const std::string& host, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, host.c_str(), &a.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

// The thread is the last member declared, so everything serve() touches is built before it starts.
file_asking_server::file_asking_server(std::string wanted, bool only_on_load)
    : wanted_(std::move(wanted)), only_on_load_(only_on_load), thread_([this] { serve(); }) {}

file_asking_server::~file_asking_server() {
    if (thread_.joinable()) thread_.join();
}

void file_asking_server::serve() {
    const int fd = listener_.accept_one(10000);
    if (fd < 0) return;
    send_all(fd, greeting(0x00000080 /* LOCAL_FILES */));
    const std::string login = read_packet(fd, 10000);
    if (login.empty()) {
        ::close(fd);
        return;
    }
    // Byte 3 of a packet is its sequence number, and a reply carries the next one: a login
    // numbered 1 is answered with 2.
    send_all(fd, packet(static_cast<std::uint8_t>(login[3] + 1), ok_payload));
    for (;;) {
        const std::string query = read_packet(fd, 10000);
        // Four header bytes and the command byte are the least a query has. A timeout, a closed
        // connection and any command other than 0x03 end the session here.
        if (query.size() < 5 || query[4] != '\x03') break;
        const std::string text = query.substr(5);
        if (only_on_load_ && text.rfind("LOAD DATA", 0) != 0) {
            send_all(fd, packet(1, ok_payload));
            continue;
        }
        // 0xFB and a file name: the client is to send that file's bytes.
        send_all(fd, packet(1, "\xfb" + wanted_));
        asked_ = true;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::string after;
        while (std::chrono::steady_clock::now() < until && after.size() < 4) {
            // A packet that arrives has at least its 4 header bytes, so one is enough to end this
            // loop; later bytes fall to the recv loop below.
            const std::string sent = read_packet(fd, 200);
            if (sent.empty()) break;
            after += sent;
            if (sent.size() == 4) break;  // the empty packet that ends a file
        }
        {
            const std::lock_guard lock(mutex_);
            after_ = after;
        }
        // Numbered for a client that answers with one packet: the request was 1, the answer 2,
        // this is 3.
        send_all(fd, packet(static_cast<std::uint8_t>(3), ok_payload));
        // Whatever else comes is recorded too: a file sent after all.
        while (std::chrono::steady_clock::now() < until && wait_readable(fd, 200)) {
            char c[4096];
            const ssize_t n = ::recv(fd, c, sizeof c, 0);
            if (n <= 0) break;
            const std::lock_guard lock(mutex_);
            after_.append(c, static_cast<std::size_t>(n));
        }
        break;
    }
    ::close(fd);
}

std::string file_asking_server::after_request() {
    // Waiting for the worker first makes the record complete. A second call finds nothing to join
    // and returns the same text.
    if (thread_.joinable()) thread_.join();
    const std::lock_guard lock(mutex_);
    return after_;
}

first_statement_proxy::first_statement_proxy(const std::string& host, int port)
    : thread_([this, host, port] { serve(host, port); }) {}

first_statement_proxy::~first_statement_proxy() {
    // Seen by the worker within about 100 ms, the timeout of its accept and poll calls; without it
    // join() would wait for the client to leave.
    done_ = true;
    thread_.join();
}

void first_statement_proxy::serve(std::string host, int server_port) {
    int client = -1;
    while (!done_ && client < 0) client = listener_.accept_one(100);
    if (client < 0) return;
    const int server = connect_to(host, server_port);
    if (server < 0) {
        ::close(client);
        return;
    }
    std::string from_client;
    std::vector<char> buffer(1 << 16);
    while (!done_) {
        pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        if (::poll(fds, 2, 100) <= 0) continue;
        if (fds[0].revents) {
            const ssize_t n = ::recv(client, buffer.data(), buffer.size(), 0);
            if (n <= 0) break;
            // TCP may split or merge packets, so bytes gather here until a packet is whole.
            from_client.append(buffer.data(), static_cast<std::size_t>(n));
            // Whole packets on; a statement text that starts a command is cut at its ';'.
            while (from_client.size() >= 4 && from_client.size() >= 4 + payload_size(from_client)) {
                std::string whole = from_client.substr(0, 4 + payload_size(from_client));
                from_client.erase(0, whole.size());
                if (whole[3] == 0 && whole.size() > 4 && whole[4] == '\x03') {
                    // Offset 5 is the first byte of the text. For "SELECT 1; SELECT 2" the ';' is
                    // at 13, so 9 bytes are kept from offset 4, the command byte and "SELECT 1",
                    // and packet() writes a new header with length 9.
                    const std::size_t semicolon = whole.find(';', 5);
                    if (semicolon != std::string::npos)
                        whole = packet(0, whole.substr(4, semicolon - 4));
                }
                send_all(server, whole);
            }
        }
        if (fds[1].revents) {
            const ssize_t n = ::recv(server, buffer.data(), buffer.size(), 0);
            if (n <= 0) break;
            send_all(client, std::string(buffer.data(), static_cast<std::size_t>(n)));
        }
    }
    ::close(client);
    ::close(server);
}

}  // namespace tabrovia::test
