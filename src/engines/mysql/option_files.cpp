#include "option_files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace tabrovia {

namespace {

// Files that include each other end here, as in the client library.
constexpr int max_include_depth = 64;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

bool is_client_group(std::string_view name) {
    return name == "client" || name == "client-server" || name == "client-mariadb";
}

// A value as the client library takes it: without its surrounding quotes, with \n, \t, \r,
// \b, \s (a space), \", \' and \\ read as the characters they stand for.
std::string unquoted(std::string_view value) {
    if (!value.empty() && (value.front() == '\'' || value.front() == '"')) {
        value.remove_prefix(1);
        if (!value.empty() && (value.back() == '\'' || value.back() == '"')) value.remove_suffix(1);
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

void read_file(const std::string& path, int depth, client_option_values& values);

// !includedir: every *.cnf of the folder, in name order.
void read_folder(const std::string& folder, int depth, client_option_values& values) {
    std::error_code error;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".cnf") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) read_file(file, depth, values);
}

void read_file(const std::string& path, int depth, client_option_values& values) {
    if (depth >= max_include_depth) return;
    std::ifstream in(path);
    if (!in) return;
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
            if (directive == "include") read_file(target, depth + 1, values);
            else if (directive == "includedir") read_folder(target, depth + 1, values);
            continue;
        }
        if (text.front() == '[') {
            const std::size_t end = text.find(']');
            in_client_group = end != std::string_view::npos &&
                              is_client_group(trim(text.substr(1, end - 1)));
            continue;
        }
        if (!in_client_group) continue;
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos)
            values[option_name(text)] = "";
        else
            values[option_name(text.substr(0, equals))] = unquoted(trim(text.substr(equals + 1)));
    }
}

}  // namespace

std::vector<std::string> standard_option_files() {
    std::vector<std::string> files = {"/etc/my.cnf", "/etc/mysql/my.cnf"};
    const char* home_dir = std::getenv("MARIADB_HOME");
    if (!home_dir) home_dir = std::getenv("MYSQL_HOME");
    if (home_dir) files.push_back(std::string(home_dir) + "/my.cnf");
    if (const char* home = std::getenv("HOME")) files.push_back(std::string(home) + "/.my.cnf");
    return files;
}

client_option_values read_client_options(const std::vector<std::string>& files) {
    client_option_values values;
    for (const std::string& file : files) read_file(file, 0, values);
    return values;
}

}  // namespace tabrovia
