// Step 2's Range box and Preview dialog: the range changes the cells that the field rows, the
// preview and the export read; the preview follows the range and every change of the field
// rows while it is open.

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "busy_cursor.h"
#include "main_window.h"
#include "preview_dialog.h"
#include "range_box.h"
#include "user_dialogs.h"

namespace tabrovia {

void TForm4::build_range_and_preview() {
    // Beside Edit Selected and Propose Types, under the grid: the free part of the row.
    auto* preview = new QPushButton(QStringLiteral("Preview…"), ui.wiz2);
    preview->setObjectName(QStringLiteral("btn_preview"));
    preview->setGeometry(235, 228, 99, 25);
    preview->setAutoDefault(true);
    range_ = new range_box(*ui.wiz2, 342, 228, dialogs_, [this] { range_changed(); });
    preview_ = new preview_dialog(this);
    connect(preview, &QPushButton::clicked, this, &TForm4::btn_previewClick);
    // Keyboard order: after Propose Types, before the prefix.
    QWidget::setTabOrder(ui.btn_propose, preview);
    QWidget::setTabOrder(preview, range_->box());
    QWidget::setTabOrder(range_->box(), ui.edit_prefix);
    // Table Options stands beside the table name, and is reached right after it.
    QWidget::setTabOrder(ui.sql_table_name, ui.btn_table_options);
    QWidget::setTabOrder(ui.btn_table_options, ui.grid);
}

// The field rows are proposed anew from the range, as on entering step 2, keeping the edits
// of the columns still in it.
void TForm4::range_changed() {
    const FieldGrid before = field_rows_;
    const FieldGrid proposed_before = proposed_rows_;
    try {
        const busy_cursor busy(Qt::WaitCursor);
        if (!funs.load_grid(field_rows_, filename(), chk_names(), chosen_sheets()))
            return;
    } catch (...) {
        show_field_rows();
        throw;
    }
    proposed_rows_ = field_rows_;
    // The other chosen sheets are read through the new range too, once shown or checked.
    for (sheet_table& table : several_.tables)
        if (table.sheet != several_.shown)
            table.range_moved = true;
    keep_edits_within_range(before, proposed_before);
    show_field_rows();
}

void TForm4::btn_previewClick() {
    // Shown first, so that the refresh below reads the rows for an open dialog.
    dialogs_.show_beside(*preview_);
    refresh_preview();
}

void TForm4::refresh_preview() {
    if (preview_ == nullptr || !preview_->isVisible()) return;
    std::vector<preview_row> rows;
    {
        const busy_cursor busy(Qt::WaitCursor);
        rows = funs.preview(filename(), chosen_sheets(), preview_dialog::shown_rows);
    }
    preview_->show_rows(field_rows_, edit_prefix(), rows);
}

}  // namespace tabrovia
