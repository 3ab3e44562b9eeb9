#include "display_check.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace tabrovia {

namespace {

bool set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// The platform a -platform option among `arguments` names, else QT_QPA_PLATFORM's; empty when
// neither does and Qt picks X or Wayland itself.
std::string chosen_platform(const std::vector<std::string>& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        for (const std::string_view option : {"-platform", "--platform"}) {
            if (a == option && i + 1 < arguments.size()) return arguments[i + 1];
            if (a.starts_with(std::string(option) + "=")) return a.substr(option.size() + 1);
        }
    }
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return platform ? platform : "";
}

// Whether one platform ("xcb", "wayland-egl", "offscreen:size=...") can show a window here:
// X and Wayland need their display, the others (offscreen, vnc, linuxfb, ...) none.
bool usable(std::string_view platform) {
    platform = platform.substr(0, platform.find(':'));
    if (platform.starts_with("xcb")) return set("DISPLAY");
    if (platform.starts_with("wayland")) return set("WAYLAND_DISPLAY");
    return !platform.empty();
}

}  // namespace

bool has_display(const std::vector<std::string>& arguments) {
    const std::string platform = chosen_platform(arguments);
    if (platform.empty()) return set("DISPLAY") || set("WAYLAND_DISPLAY");
    // Qt tries the platforms of a list separated by ';' in turn.
    for (std::size_t start = 0; start <= platform.size();) {
        const std::size_t end = std::min(platform.find(';', start), platform.size());
        if (usable(std::string_view(platform).substr(start, end - start))) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace tabrovia
