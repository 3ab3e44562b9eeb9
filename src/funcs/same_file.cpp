/*
 * Compares what stat reports, which follows symbolic links; a failed call ends the test before its
 * unfilled struct is read.
 */
#include "same_file.h"

#include <sys/stat.h>

namespace tabrovia {

namespace {

bool same(const struct stat& a, const struct stat& b) {
    // Inode numbers are unique only within one device.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

bool same_file(const std::string& path, const std::string& other) {
    struct stat a, b;
    return ::stat(path.c_str(), &a) == 0 && ::stat(other.c_str(), &b) == 0 && same(a, b);
}

bool same_file(const std::string& path, int fd) {
    struct stat a, b;
    return ::stat(path.c_str(), &a) == 0 && ::fstat(fd, &b) == 0 && same(a, b);
}

}  // namespace tabrovia
