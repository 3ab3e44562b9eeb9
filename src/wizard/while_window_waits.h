#pragma once
// Work that blocks for long in a call the window can't break up, such as reaching a server
// that does not answer: it runs on a thread of its own while the window goes on painting
// itself and running its timers, but takes no input until the work is done.

#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>
#include <future>
#include <utility>

namespace tabrovia {

// Returns what `work` returned, or throws what it threw. `work` must touch no widget.
template <class Work>
auto while_window_waits(Work&& work) {
    auto result = std::async(std::launch::async, std::forward<Work>(work));
    while (result.wait_for(std::chrono::milliseconds(15)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return result.get();
}

}  // namespace tabrovia
