// A workbook dropped on the window's first step: chosen as if picked in the open dialog. The
// drop is always a copy: the workbook is only read, and a file manager that is told "move"
// may remove the original.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QMimeData>
#include <QUrl>

#include "main_window.h"

namespace tabrovia {
namespace {

// The one local file dropped when it has a workbook's extension, as the open dialog's filter
// has them; empty for anything else (several files, a web address, text).
QString dropped_workbook(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1)
        return QString();
    const QUrl url = data->urls().first();
    if (!url.isLocalFile())
        return QString();
    const QString path = url.toLocalFile();
    const QString extension = QFileInfo(path).suffix().toLower();
    return extension == QLatin1String("xls") || extension == QLatin1String("xlsx") ||
                   extension == QLatin1String("xlsm")
               ? path
               : QString();
}

}  // namespace

// Only step 1 chooses the workbook; a drop while another step shows would change the sheet
// under the field rows.
void TForm4::dragEnterEvent(QDragEnterEvent* event) {
    if (ui.wiz1->isVisible() && !dropped_workbook(event->mimeData()).isEmpty() &&
        (event->possibleActions() & Qt::CopyAction)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void TForm4::dropEvent(QDropEvent* event) {
    const QString path = dropped_workbook(event->mimeData());
    if (!ui.wiz1->isVisible() || path.isEmpty() || !(event->possibleActions() & Qt::CopyAction))
        return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    workbook_picked(path);
}

}  // namespace tabrovia
