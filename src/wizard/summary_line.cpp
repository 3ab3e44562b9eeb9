// The summary of a finished run. A save path longer than the page is wide has no place to
// break and would be cut at the page's right edge, losing the file's name: it is shortened in
// the middle instead, the whole of it in the tooltip.

#include <QFontMetrics>
#include <QLabel>

#include "main_window.h"

namespace tabrovia {

void TForm4::show_summary(QString summary, const QString& path) {
    const int room = ui.lbl_summary->width();
    const QFontMetrics metrics(ui.lbl_summary->font());
    const bool too_long = !path.isEmpty() && metrics.horizontalAdvance(path) > room;
    if (too_long)
        summary.replace(path, metrics.elidedText(path, Qt::ElideMiddle, room));
    ui.lbl_summary->setToolTip(too_long ? path : QString());
    ui.lbl_summary->setText(summary);
}

}  // namespace tabrovia
