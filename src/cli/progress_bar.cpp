#include "progress_bar.h"

#include <algorithm>

namespace tabrovia {

namespace {

// Redrawing the line on every row would cost more than the row itself on a fast sheet.
constexpr auto redraw_interval = std::chrono::milliseconds(200);
constexpr int bar_width = 24;

}  // namespace

void progress_bar::end_line() {
    if (!drawn_) return;
    draw(clock::now());
    std::fputc('\n', out_);
    std::fflush(out_);
    drawn_ = false;
}

void progress_bar::start(int total) {
    if (!out_) return;
    total_ = std::max(total, 0);
    done_ = 0;
    started_ = clock::now();
    last_draw_ = started_;
}

void progress_bar::update(int done) {
    if (!out_) return;
    done_ = done;
    const auto now = clock::now();
    if (now - last_draw_ < redraw_interval) return;
    draw(now);
}

void progress_bar::draw(clock::time_point now) {
    last_draw_ = now;
    drawn_ = true;
    const double seconds = std::chrono::duration<double>(now - started_).count();
    const double rate = seconds > 0 ? done_ / seconds : 0;
    const double fraction = total_ > 0 ? std::clamp(double(done_) / total_, 0.0, 1.0) : 1.0;

    char bar[bar_width + 1];
    const int filled = static_cast<int>(fraction * bar_width);
    std::fill(bar, bar + filled, '#');
    std::fill(bar + filled, bar + bar_width, '.');
    bar[bar_width] = '\0';

    char left[32] = "--:--";
    if (rate > 0) {
        const long secs = static_cast<long>((total_ - done_) / rate + 0.5);
        std::snprintf(left, sizeof left, "%ld:%02ld", secs / 60, secs % 60);
    }
    // \r and the trailing blanks overwrite the previous, possibly longer, line.
    std::fprintf(out_, "\r[%s] %d of %d rows, %.0f rows/s, %s left   ", bar, done_, total_, rate,
                 left);
    std::fflush(out_);
}

}  // namespace tabrovia
