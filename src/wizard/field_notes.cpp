/*
 * Joins two independent notes into one line of a label. headers_renamed and layout_kept each
 * replace their own stored note, in either order, and show_notes then rebuilds the text from both.
 * The label hides itself while both are empty.
 */
#include "field_notes.h"

#include <QFontMetrics>

namespace tabrovia {
namespace {

QString counted(int n, const QString& one, const QString& many) {
    return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? one : many);
}

}  // namespace

field_notes::field_notes(QWidget& page, int left, int top, int width) : QLabel(&page) {
    setObjectName(QStringLiteral("lbl_field_notes"));
    setAccessibleName(QStringLiteral("Field notes"));
    setTextFormat(Qt::PlainText);
    setGeometry(left, top, width, 14);
    hide();
}

void field_notes::headers_renamed(const std::string& notice) {
    renamed_ = QString::fromStdString(notice);
    show_notes();
}

// Two merged areas, one hidden row and three hidden columns give the merged note, then "; " and "1
// hidden row and 3 hidden columns kept". Counts of zero add nothing, so all zeros clear an earlier
// layout note.
void field_notes::layout_kept(const layout_counts& kept) {
    QStringList parts;
    if (kept.merged > 0)
        parts << counted(kept.merged, QStringLiteral("merged area"), QStringLiteral("merged areas")) +
                     QStringLiteral(": only the top-left cell holds the value (Table Options "
                                    "fills them)");
    QStringList hidden;
    if (kept.hidden_rows > 0)
        hidden << counted(kept.hidden_rows, QStringLiteral("hidden row"), QStringLiteral("hidden rows"));
    if (kept.hidden_cols > 0)
        hidden << counted(kept.hidden_cols, QStringLiteral("hidden column"),
                          QStringLiteral("hidden columns"));
    if (!hidden.isEmpty()) parts << hidden.join(QStringLiteral(" and ")) + QStringLiteral(" kept");
    layout_ = parts.join(QStringLiteral("; "));
    show_notes();
}

void field_notes::show_notes() {
    QStringList notes;
    for (const QString& note : {renamed_, layout_})
        if (!note.isEmpty()) notes << note;
    const QString whole = notes.join(QStringLiteral("; "));
    // The text is cut to the label's width at this moment, which the constructor fixed; a later
    // resize would not shorten it anew.
    setText(fontMetrics().elidedText(whole, Qt::ElideRight, width()));
    setToolTip(whole);
    setAccessibleDescription(whole);
    setVisible(!whole.isEmpty());
}

}  // namespace tabrovia
