#include "busy_cursor.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace tabrovia {

busy_cursor::busy_cursor(Qt::CursorShape shape) {
    QGuiApplication::setOverrideCursor(QCursor(shape));
    // The work that follows keeps the event loop from running, and the window system would
    // only get the new cursor (and the window's latest look) once it runs again. Input waits
    // meanwhile: the window takes none while it works.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

busy_cursor::~busy_cursor() { QGuiApplication::restoreOverrideCursor(); }

}  // namespace tabrovia
