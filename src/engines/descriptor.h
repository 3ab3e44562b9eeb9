#pragma once
// A file descriptor owned from the moment it is opened: closed when it goes out of scope.

#include <unistd.h>

namespace tabrovia {

class descriptor {
public:
    explicit descriptor(int fd) : fd_(fd) {}
    ~descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    descriptor(const descriptor&) = delete;
    descriptor& operator=(const descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace tabrovia
