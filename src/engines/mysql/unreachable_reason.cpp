#include "unreachable_reason.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>

#include "../descriptor.h"

namespace tabrovia {

namespace {

// The library has waited its own connect timeout already: a second wait is kept short.
constexpr int probe_seconds = 5;

struct address_list_freer {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

// The errno of a TCP connection to `address`, 0 when it was made, ETIMEDOUT when it took
// longer than the probe waits.
int connect_error(const addrinfo& address) {
    const descriptor fd(::socket(address.ai_family,
                                address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                                address.ai_protocol));
    if (fd.get() < 0) return errno;
    if (::connect(fd.get(), address.ai_addr, address.ai_addrlen) == 0) return 0;
    if (errno != EINPROGRESS) return errno;
    pollfd waiting{fd.get(), POLLOUT, 0};
    const int ready = ::poll(&waiting, 1, probe_seconds * 1000);
    if (ready == 0) return ETIMEDOUT;
    if (ready < 0) return errno;
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
    return error;
}

std::string lowered_first(std::string text) {
    if (!text.empty())
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

}  // namespace

std::string unreachable_reason(const std::string& host, int port) {
    const std::string name = host.empty() ? "localhost" : host;
    addrinfo wanted{};
    wanted.ai_family = AF_UNSPEC;
    wanted.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    const int failed = ::getaddrinfo(name.c_str(), service.c_str(), &wanted, &found);
    if (failed != 0)
        return "no host is known by the name " + name + ": " + gai_strerror(failed);
    const std::unique_ptr<addrinfo, address_list_freer> addresses(found);
    // The first address's reason, unless one of them answers.
    int first_error = 0;
    for (const addrinfo* a = addresses.get(); a != nullptr; a = a->ai_next) {
        const int error = connect_error(*a);
        if (error == 0) return {};
        if (first_error == 0) first_error = error;
    }
    const std::string where = "nothing answers at " + name + ":" + service;
    if (first_error == ETIMEDOUT)
        return where + " within " + std::to_string(probe_seconds) + " seconds";
    return where + ": " + lowered_first(std::strerror(first_error));
}

}  // namespace tabrovia
