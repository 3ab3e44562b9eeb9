#include "progress_bar.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "funcs/grouped_number.h"
#include "terminal_text.h"

namespace tabrovia {

namespace {

// Redrawing on every row would cost more than the row itself on a fast sheet; the bar's own
// thread redraws at this pace instead.
constexpr auto redraw_interval = std::chrono::milliseconds(200);
// The bar between its brackets is at most this wide, and is left out below the least.
constexpr int most_bar_width = 40;
constexpr int least_bar_width = 10;

std::string megabytes(std::uint64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / 1e6);
    return text;
}

// "[####......]" of `width` characters in all; `fraction` from 0 to 1.
std::string bar_of(double fraction, int width) {
    const int inner = width - 2;
    const int filled = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * inner);
    // Appended piece by piece: "[" + std::string(...) trips GCC 12's -Wrestrict at -O3.
    std::string bar = "[";
    bar.append(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(inner - filled), '.');
    bar += ']';
    return bar;
}

// The bar and `text` in at most `columns` characters: the bar shrinks first, then goes, then
// the text is cut. A negative fraction stands for none known: a spinner takes the bar's place.
std::string fitted_line(double fraction, char spinner, const std::string& text, int columns) {
    const int room = columns - static_cast<int>(text.size()) - 1;
    std::string line;
    if (fraction < 0) {
        if (room >= 3) line = std::string("[") + spinner + "] ";
    } else if (room >= least_bar_width) {
        line = bar_of(fraction, std::min(room, most_bar_width)) + " ";
    }
    line += text;
    if (static_cast<int>(line.size()) > columns) line.resize(static_cast<std::size_t>(columns));
    return line;
}

}  // namespace

progress_bar::progress_bar(std::FILE* out) : out_(out) {
    if (!out_) return;
    sigset_t winch;
    sigemptyset(&winch);
    sigaddset(&winch, SIGWINCH);
    ::pthread_sigmask(SIG_BLOCK, &winch, &old_mask_);
    redrawer_ = std::thread([this] { redraw_loop(); });
}

progress_bar::~progress_bar() {
    if (!out_) return;
    end_line();
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // Wakes the thread from its wait at once.
    ::pthread_kill(redrawer_.native_handle(), SIGWINCH);
    redrawer_.join();
    ::pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
}

void progress_bar::redraw_loop() {
    sigset_t winch;
    sigemptyset(&winch);
    sigaddset(&winch, SIGWINCH);
    const timespec pause{0, std::chrono::nanoseconds(redraw_interval).count()};
    for (;;) {
        // A resize (SIGWINCH) ends the wait early: the line is redrawn for the new width.
        ::sigtimedwait(&winch, nullptr, &pause);
        const std::lock_guard lock(mutex_);
        if (stopping_) return;
        if (phase_ != phase::idle) draw(clock::now());
    }
}

void progress_bar::reading(const read_meter& meter) {
    if (!out_) return;
    const std::lock_guard lock(mutex_);
    meter_ = &meter;
    phase_ = phase::reading;
    started_ = clock::now();
}

void progress_bar::start(int total) {
    if (!out_) return;
    const std::lock_guard lock(mutex_);
    // The reading line, if any, gives way to the rows on the same line.
    phase_ = phase::rows;
    total_ = std::max(total, 0);
    done_ = 0;
    started_ = clock::now();
}

void progress_bar::update(int done) {
    if (!out_) return;
    const std::lock_guard lock(mutex_);
    if (phase_ == phase::idle) phase_ = phase::rows;
    done_ = done;
}

void progress_bar::end_line() {
    if (!out_) return;
    const std::lock_guard lock(mutex_);
    if (phase_ != phase::idle) draw(clock::now());
    phase_ = phase::idle;
    if (!drawn_) return;
    std::fputc('\n', out_);
    std::fflush(out_);
    drawn_ = false;
}

std::string progress_bar::reading_text() const {
    const std::uint64_t total = meter_->total.load(std::memory_order_relaxed);
    const std::uint64_t done = meter_->done.load(std::memory_order_relaxed);
    if (total == 0) {
        // A reader that does not tell its bytes: the time spent says that it works.
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(clock::now() - started_).count();
        return "reading the sheet, " + std::to_string(seconds) + " s";
    }
    return "reading the sheet, " + megabytes(std::min(done, total)) + " of " + megabytes(total) +
           " MB";
}

std::string progress_bar::rows_text(clock::time_point now) const {
    const double seconds = std::chrono::duration<double>(now - started_).count();
    const double rate = seconds > 0 ? done_ / seconds : 0;
    char left[32] = "--:--";
    if (rate > 0) {
        const long secs = static_cast<long>(std::max(total_ - done_, 0) / rate + 0.5);
        std::snprintf(left, sizeof left, "%ld:%02ld", secs / 60, secs % 60);
    }
    // Grouped as the closing line groups them: "7,952 of 300,000 sheet rows". They are the
    // sheet's rows, empty ones too, which the closing line does not count among the rows.
    return grouped(done_) + " of " + grouped(total_) + " sheet rows, " +
           grouped(static_cast<long long>(rate + 0.5)) + " rows/s, " + left + " left";
}

void progress_bar::draw(clock::time_point now) {
    static constexpr char spinner[] = {'|', '/', '-', '\\'};
    // One column is kept free: a line that fills the last column makes some terminals wrap.
    const int columns = terminal_width(out_) - 1;
    std::string line;
    if (phase_ == phase::reading) {
        const std::uint64_t total = meter_->total.load(std::memory_order_relaxed);
        const double fraction =
            total == 0 ? -1.0
                       : static_cast<double>(meter_->done.load(std::memory_order_relaxed)) /
                             static_cast<double>(total);
        line = fitted_line(fraction, spinner[spinner_++ % 4], reading_text(), columns);
    } else {
        const double fraction = total_ > 0 ? double(done_) / total_ : 1.0;
        line = fitted_line(fraction, ' ', rows_text(now), columns);
    }
    // \r goes back to the line's start and ESC [ K clears what a longer line left behind.
    std::fprintf(out_, "\r%s\x1b[K", line.c_str());
    std::fflush(out_);
    drawn_ = true;
}

}  // namespace tabrovia
