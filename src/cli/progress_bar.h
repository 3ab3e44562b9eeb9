#pragma once
// The progress line on standard error while it is a terminal: first how far the worksheet has
// been read (its bytes, or a spinner while they are unknown), then the sheet rows done of the
// sheet's rows, the rate and the time left. A thread of its own redraws it a few times a
// second, so that it moves during a long read, and at once when the terminal is resized; the
// line always fits the terminal's width.

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "engines/read_meter.h"

namespace tabrovia {

class progress_bar {
public:
    // `out` is null when no bar is wanted (not a terminal, or --quiet); every call is then a
    // no-op. Made before any other thread starts: SIGWINCH is then held back from every
    // thread, to be taken by the bar's own.
    explicit progress_bar(std::FILE* out);
    ~progress_bar();
    progress_bar(const progress_bar&) = delete;
    progress_bar& operator=(const progress_bar&) = delete;

    // Shows the worksheet being read, as far as `meter` tells.
    void reading(const read_meter& meter);
    // Shows `done` rows of `total`.
    void start(int total);
    void update(int done);
    // Draws the last state and ends the line, so that a message printed next starts on a
    // line of its own. The bar stays away until the next call above.
    void end_line();

private:
    using clock = std::chrono::steady_clock;
    enum class phase { idle, reading, rows };

    void redraw_loop();
    // Called with mutex_ held.
    void draw(clock::time_point now);
    std::string reading_text() const;
    std::string rows_text(clock::time_point now) const;

    std::FILE* out_;
    sigset_t old_mask_{};  // the thread's signal mask before SIGWINCH was kept for the bar
    std::mutex mutex_;
    bool stopping_ = false;
    phase phase_ = phase::idle;
    bool drawn_ = false;  // a line is on the screen, not yet ended
    const read_meter* meter_ = nullptr;
    int spinner_ = 0;
    int total_ = 0;
    int done_ = 0;
    clock::time_point started_;
    std::thread redrawer_;  // last: started once everything it uses exists
};

}  // namespace tabrovia
