#pragma once
// Whether the window has a display to go on. Without one Qt aborts (status 134) after a
// message about plugins; over SSH after `make run` that reads as a crash.

#include <string>
#include <vector>

namespace tabrovia {

// The line printed instead of a window, to standard error, before exiting with status 2.
inline constexpr const char* no_display_line =
    "no display: tabrovia is a desktop program; tabrovia-convert is the command line\n";

// Whether Qt has somewhere to show the window: the platform chosen by -platform among
// `arguments` or by QT_QPA_PLATFORM, with its display where it needs one (DISPLAY for X,
// WAYLAND_DISPLAY for Wayland); with none chosen, either display.
bool has_display(const std::vector<std::string>& arguments);

}  // namespace tabrovia
