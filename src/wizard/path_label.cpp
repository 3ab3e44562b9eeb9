/*
 * Fits a path to the label's present width and font; a later change to either needs another call.
 */
#include "path_label.h"

#include <QLabel>
#include <algorithm>

namespace tabrovia {

void show_path(QLabel& label, const QString& path) {
    const int room = std::max(label.contentsRect().width() - 2 * label.margin(), 0);
    label.setText(label.fontMetrics().elidedText(path, Qt::ElideMiddle, room));
    label.setToolTip(path);
}

}  // namespace tabrovia
