/*
 * Maps TLS mode names to values and back through one table, and tells which modes insist on
 * encryption.
 */
#include "connection_options.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace tabrovia {

namespace {

constexpr std::pair<const char*, ssl_mode> modes[] = {
    {"DISABLED", ssl_mode::disabled},   {"PREFERRED", ssl_mode::preferred},
    {"REQUIRED", ssl_mode::required},   {"VERIFY_CA", ssl_mode::verify_ca},
    {"VERIFY_IDENTITY", ssl_mode::verify_identity},
};

}  // namespace

bool parse_ssl_mode(const std::string& name, ssl_mode& mode) {
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (const auto& [text, value] : modes)
        if (upper == text) {
            mode = value;
            return true;
        }
    // An unknown name leaves mode untouched, so a caller's default survives.
    return false;
}

const char* ssl_mode_name(ssl_mode mode) {
    for (const auto& [text, value] : modes)
        if (value == mode) return text;
    return "";
}

// Names the two lenient modes, so a mode added to the enum counts as requiring TLS unless excluded
// here.
bool requires_tls(ssl_mode mode) { return mode != ssl_mode::disabled && mode != ssl_mode::preferred; }

}  // namespace tabrovia
