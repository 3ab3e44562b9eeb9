#include "inflate_ahead.h"

#include <algorithm>

namespace tabrovia::xlsx {

namespace {

constexpr std::size_t max_chunk_size = 256 * 1024;

}  // namespace

inflate_ahead::inflate_ahead(const zip_archive& archive, std::string_view part,
                             std::uint64_t max_size)
    : entry_(archive, part, max_size),
      // A small part needs no more than its size, plus the byte that shows it runs over.
      chunk_size_(static_cast<std::size_t>(
          std::min<std::uint64_t>(max_chunk_size, entry_.declared_size() + 1))),
      memory_(new char[ring_size * chunk_size_]), thread_([this] { inflate(); }) {}

inflate_ahead::~inflate_ahead() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    freed_cv_.notify_one();
    thread_.join();
}

void inflate_ahead::inflate() {
    try {
        for (;;) {
            std::size_t slot = 0;
            {
                std::unique_lock lock(mutex_);
                // Chunk taken_ - 1 is still being parsed while holding_; the others are free
                // once taken.
                freed_cv_.wait(lock, [&] {
                    return stop_ || filled_ - taken_ + (holding_ ? 1 : 0) < ring_size;
                });
                if (stop_) return;
                slot = static_cast<std::size_t>(filled_ % ring_size);
            }
            // The slot is this thread's alone until filled_ moves past it.
            const std::size_t got = entry_.read(memory_.get() + slot * chunk_size_, chunk_size_);
            {
                const std::lock_guard lock(mutex_);
                lengths_[slot] = got;
                ++filled_;
                ended_ = got == 0;
            }
            filled_cv_.notify_one();
            if (got == 0) return;
        }
    } catch (...) {
        {
            const std::lock_guard lock(mutex_);
            error_ = std::current_exception();
        }
        filled_cv_.notify_one();
    }
}

std::string_view inflate_ahead::next() {
    std::unique_lock lock(mutex_);
    if (holding_) {
        holding_ = false;
        freed_cv_.notify_one();
    }
    filled_cv_.wait(lock, [&] { return taken_ < filled_ || error_ || ended_; });
    if (taken_ == filled_) {
        if (error_) std::rethrow_exception(error_);
        return {};  // asked again after the end
    }
    const auto slot = static_cast<std::size_t>(taken_ % ring_size);
    ++taken_;
    holding_ = true;
    return {memory_.get() + slot * chunk_size_, lengths_[slot]};
}

void inflate_ahead::read_to_end() {
    while (!next().empty()) {
    }
}

}  // namespace tabrovia::xlsx
