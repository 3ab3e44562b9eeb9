#pragma once
// The progress line on standard error while it is a terminal: rows done of rows, the rate and
// the time left, redrawn in place a few times a second.

#include <chrono>
#include <cstdio>

namespace tabrovia {

class progress_bar {
public:
    // `out` is null when no bar is wanted (not a terminal, or --quiet); every call is then a
    // no-op.
    explicit progress_bar(std::FILE* out) : out_(out) {}
    ~progress_bar() { end_line(); }
    progress_bar(const progress_bar&) = delete;
    progress_bar& operator=(const progress_bar&) = delete;

    void start(int total);
    void update(int done);
    // Draws the last state and ends the line, so that a message printed next starts on a
    // line of its own.
    void end_line();

private:
    using clock = std::chrono::steady_clock;
    void draw(clock::time_point now);

    std::FILE* out_;
    int total_ = 0;
    int done_ = 0;
    bool drawn_ = false;
    clock::time_point started_;
    clock::time_point last_draw_;
};

}  // namespace tabrovia
