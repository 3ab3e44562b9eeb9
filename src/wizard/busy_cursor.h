#pragma once
// The waiting cursor over every window of the program while one piece of long work runs.

#include <Qt>

namespace tabrovia {

class busy_cursor {
public:
    // WaitCursor for work that takes no input meanwhile; BusyCursor for work that lets the
    // window's events through (the export, during which Close still works).
    explicit busy_cursor(Qt::CursorShape shape);
    ~busy_cursor();
    busy_cursor(const busy_cursor&) = delete;
    busy_cursor& operator=(const busy_cursor&) = delete;
};

}  // namespace tabrovia
