#pragma once
// Loopback servers of the loading tests: a server that asks the client for a file of its own
// choosing, and a proxy that passes on only the first statement of each text it is sent.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "loopback_servers.h"

namespace tabrovia::test {

// Greets like a MariaDB server that takes LOAD DATA LOCAL, takes any login, and answers a
// statement with a request for the local file `wanted` (every statement, or with
// `only_on_load` those beginning with LOAD DATA, answering the others OK). Records what the
// client sends after the request.
class file_asking_server {
public:
    explicit file_asking_server(std::string wanted, bool only_on_load = false);
    ~file_asking_server();
    int port() const { return listener_.port(); }
    // What came after the request; complete once the client has closed the connection (or
    // 10 s have passed). Empty when no request was made.
    std::string after_request();
    bool asked() const { return asked_.load(); }

private:
    void serve();
    loopback_listener listener_;
    std::string wanted_;
    bool only_on_load_;
    std::atomic<bool> asked_{false};
    std::mutex mutex_;
    std::string after_;
    std::thread thread_;
};

// Passes one connection on to a real server, but of each statement text (COM_QUERY) only what
// comes before its first ';', as a proxy that runs one statement of a text would; the client
// is not told. The login must be without TLS.
class first_statement_proxy {
public:
    first_statement_proxy(const std::string& host, int port);
    ~first_statement_proxy();
    int port() const { return listener_.port(); }

private:
    void serve(std::string host, int server_port);
    loopback_listener listener_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

}  // namespace tabrovia::test
