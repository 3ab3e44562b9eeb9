#include "option_files.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace tabrovia {

namespace {

// The user named this file: one that can't be read is an error, as with the MySQL tools,
// rather than a connection made with other settings than the user meant.
void require_readable(const std::string& path, const char* option) {
    if (path.find('\n') != std::string::npos)
        throw std::runtime_error(std::string("The option file of ") + option +
                                 " has a line break in its name");
    if (::access(path.c_str(), R_OK) != 0)
        throw std::runtime_error(std::string("Cannot read the option file \"") + path +
                                 "\" (" + option + "): " + std::strerror(errno));
}

// The client library reads either its usual files or one file. The extra file is read in
// the place the MySQL tools give it, after the system's files and before the user's own
// ~/.my.cnf, by one list of !include lines in a memory file (a file missing from the list
// is passed over, as the library passes over a missing usual file).
std::string include_list(const std::string& extra) {
    std::string list = "!include /etc/my.cnf\n!include /etc/mysql/my.cnf\n";
    const char* home_dir = std::getenv("MARIADB_HOME");
    if (!home_dir) home_dir = std::getenv("MYSQL_HOME");
    if (home_dir && *home_dir && !std::strchr(home_dir, '\n'))
        list += "!include " + std::string(home_dir) + "/my.cnf\n";
    list += "!include " + extra + "\n";
    const char* home = std::getenv("HOME");
    if (home && *home && !std::strchr(home, '\n'))
        list += "!include " + std::string(home) + "/.my.cnf\n";
    return list;
}

}  // namespace

option_files::option_files(MYSQL* m, const connection_options& options) {
    mysql_options(m, MYSQL_READ_DEFAULT_GROUP, "client");
    if (!options.defaults_file.empty()) {
        require_readable(options.defaults_file, "--defaults-file");
        mysql_options(m, MYSQL_READ_DEFAULT_FILE, options.defaults_file.c_str());
        return;
    }
    if (options.defaults_extra_file.empty()) return;
    require_readable(options.defaults_extra_file, "--defaults-extra-file");
    list_fd_ = ::memfd_create("tabrovia-option-files", MFD_CLOEXEC);
    if (list_fd_ < 0)
        throw std::runtime_error(std::string("Cannot list the option files: ") +
                                 std::strerror(errno));
    const std::string list = include_list(options.defaults_extra_file);
    if (::write(list_fd_, list.data(), list.size()) != static_cast<ssize_t>(list.size()))
        throw std::runtime_error(std::string("Cannot list the option files: ") +
                                 std::strerror(errno));
    const std::string path = "/proc/self/fd/" + std::to_string(list_fd_);
    mysql_options(m, MYSQL_READ_DEFAULT_FILE, path.c_str());
}

option_files::~option_files() {
    if (list_fd_ >= 0) ::close(list_fd_);
}

}  // namespace tabrovia
