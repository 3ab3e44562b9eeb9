#include "option_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace tabrovia {

namespace {

// Files that include each other end here, as in the client library.
constexpr int max_include_depth = 64;
// Files read in all through !include and !includedir: a file that includes another twice,
// which includes a third twice, and so on, doubles the reads at each level without any loop.
constexpr int max_files_read = 1000;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

// The groups that the mariadb client reads.
bool is_client_group(std::string_view name) {
    return name == "client" || name == "client-server" || name == "client-mariadb" ||
           name == "mysql" || name == "mariadb-client";
}

// An option line up to its comment: a '#' outside quotes ends it, as the client library reads
// it, so that "password=secret # mine" gives "secret". Inside quotes a backslash keeps the
// quote after it.
std::string_view without_end_comment(std::string_view line) {
    char quote = 0;
    bool escaped = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if ((c == '\'' || c == '"') && !escaped) {
            if (!quote) quote = c;
            else if (quote == c) quote = 0;
        }
        if (!quote && c == '#') return line.substr(0, i);
        escaped = quote && c == '\\' && !escaped;
    }
    return line;
}

// A value as the client library takes it: without surrounding quotes of one kind, with \n,
// \t, \r, \b, \s (a space), \", \' and \\ read as the characters they stand for.
std::string unquoted(std::string_view value) {
    if (value.size() > 1 && (value.front() == '\'' || value.front() == '"') &&
        value.back() == value.front()) {
        value.remove_prefix(1);
        value.remove_suffix(1);
    }
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (const char c = value[++i]) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'b': out += '\b'; break;
        case 's': out += ' '; break;
        case '"': case '\'': case '\\': out += c; break;
        default: out += '\\'; out += c; break;
        }
    }
    return out;
}

std::string option_name(std::string_view key) {
    std::string name(trim(key));
    std::replace(name.begin(), name.end(), '_', '-');
    return name;
}

// Reads files and what they include, knowing the chain of includes that led to each file so
// that a file including itself, directly or through others, is found rather than read until
// the depth runs out (two includes of itself make that 2^64 reads).
class option_file_reader {
public:
    explicit option_file_reader(client_option_values& values) : values_(values) {}

    void read_file(const std::string& path) {
        struct stat facts {};
        if (::stat(path.c_str(), &facts) != 0 || S_ISDIR(facts.st_mode)) return;
        const file_id id{facts.st_dev, facts.st_ino};
        if (const auto seen = std::find(chain_.begin(), chain_.end(), id); seen != chain_.end())
            throw std::runtime_error("The option files include each other in a loop: " +
                                     loop_text(seen - chain_.begin(), path) +
                                     "; remove one of these !include or !includedir lines");
        if (static_cast<int>(chain_.size()) >= max_include_depth) return;
        std::ifstream in(path);
        if (!in) return;
        if (++files_read_ > max_files_read)
            throw std::runtime_error("The option files include more than " +
                                     std::to_string(max_files_read) +
                                     " files in all through !include and !includedir (the "
                                     "last one \"" + path + "\"); read no further");
        chain_.push_back(id);
        paths_.push_back(path);
        read_lines(in);
        chain_.pop_back();
        paths_.pop_back();
    }

private:
    struct file_id {
        dev_t device;
        ino_t inode;
        bool operator==(const file_id&) const = default;
    };

    // "a.cnf" -> "b.cnf" -> "a.cnf": the chain from the file that begins the loop.
    std::string loop_text(std::ptrdiff_t from, const std::string& again) const {
        std::string text;
        for (std::size_t i = static_cast<std::size_t>(from); i < paths_.size(); ++i)
            text += "\"" + paths_[i] + "\" -> ";
        return text + "\"" + again + "\"";
    }

    // !includedir: every *.cnf of the folder, in name order.
    void read_folder(const std::string& folder) {
        std::error_code error;
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            if (entry.path().extension() == ".cnf") files.push_back(entry.path().string());
        std::sort(files.begin(), files.end());
        for (const std::string& file : files) read_file(file);
    }

    void read_lines(std::istream& in) {
        bool in_client_group = false;
        std::string line;
        while (std::getline(in, line)) {
            const std::string_view text = trim(line);
            if (text.empty() || text.front() == '#' || text.front() == ';') continue;
            if (text.front() == '!') {
                const std::size_t space = text.find(' ');
                if (space == std::string_view::npos) continue;
                const std::string_view directive = text.substr(1, space - 1);
                const std::string target(trim(text.substr(space + 1)));
                if (directive == "include") read_file(target);
                else if (directive == "includedir") read_folder(target);
                continue;
            }
            if (text.front() == '[') {
                const std::size_t end = text.find(']');
                in_client_group = end != std::string_view::npos &&
                                  is_client_group(trim(text.substr(1, end - 1)));
                continue;
            }
            if (!in_client_group) continue;
            const std::string_view option = trim(without_end_comment(text));
            if (option.empty()) continue;
            const std::size_t equals = option.find('=');
            if (equals == std::string_view::npos)
                values_[option_name(option)] = "";
            else
                values_[option_name(option.substr(0, equals))] =
                    unquoted(trim(option.substr(equals + 1)));
        }
    }

    client_option_values& values_;
    std::vector<file_id> chain_;
    std::vector<std::string> paths_;
    int files_read_ = 0;
};

}  // namespace

std::vector<std::string> standard_option_files() {
    std::vector<std::string> files = {"/etc/my.cnf", "/etc/mysql/my.cnf"};
    const char* home_dir = std::getenv("MARIADB_HOME");
    if (!home_dir) home_dir = std::getenv("MYSQL_HOME");
    if (home_dir) files.push_back(std::string(home_dir) + "/my.cnf");
    if (const char* home = std::getenv("HOME")) files.push_back(std::string(home) + "/.my.cnf");
    return files;
}

std::vector<std::string> option_files_to_read(const connection_options& options) {
    const auto require_readable = [](const std::string& path, const char* option) {
        // Worded as the other file errors, with the option that named the file.
        const auto cannot_read = [&](const char* reason) {
            return std::runtime_error(std::string("Cannot read file \"") + path + "\" (" + option +
                                      "). " + reason);
        };
        if (::access(path.c_str(), R_OK) != 0) throw cannot_read(std::strerror(errno));
        // A folder opens and reads as an empty file: the login would go on without it.
        std::error_code error;
        if (std::filesystem::is_directory(path, error)) throw cannot_read(std::strerror(EISDIR));
    };
    if (!options.defaults_file.empty()) {
        require_readable(options.defaults_file, "--defaults-file");
        return {options.defaults_file};
    }
    std::vector<std::string> files = standard_option_files();
    if (!options.defaults_extra_file.empty()) {
        require_readable(options.defaults_extra_file, "--defaults-extra-file");
        const bool home = std::getenv("HOME") != nullptr;
        files.insert(home ? files.end() - 1 : files.end(), options.defaults_extra_file);
    }
    return files;
}

client_option_values read_client_options(const std::vector<std::string>& files) {
    client_option_values values;
    option_file_reader reader(values);
    for (const std::string& file : files) reader.read_file(file);
    return values;
}

}  // namespace tabrovia
