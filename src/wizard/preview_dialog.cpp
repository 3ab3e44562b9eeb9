/*
 * Fills a read-only table with preview rows and tells in a line above it how many there are and
 * how many values would be refused. The constructor builds the label, table and Close button once;
 * after that show_rows and show_nothing each replace the whole content, so neither depends on what
 * was shown before. show_rows turns the field grid on its side: a row of the grid becomes a column
 * here, with its header taken from that field. Which values are refused is decided by the caller
 * and read from the preview_value flags.
 */
#include "preview_dialog.h"

#include <QBrush>
#include <QColor>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "funcs/statement_texts.h"

namespace tabrovia {

namespace {

// A soft red that leaves the text readable in light and dark styles alike.
const QColor refused_background(255, 190, 190);
const QColor refused_text(0, 0, 0);

}  // namespace

preview_dialog::preview_dialog(QWidget* parent)
    : QDialog(parent), summary_(new QLabel(this)), table_(new QTableWidget(this)) {
    setObjectName(QStringLiteral("preview_dialog"));
    setAccessibleName(QStringLiteral("Preview"));
    setWindowTitle(QStringLiteral("Preview"));
    resize(640, 420);

    summary_->setObjectName(QStringLiteral("preview_summary"));
    summary_->setTextFormat(Qt::PlainText);
    table_->setObjectName(QStringLiteral("preview_table"));
    table_->setAccessibleName(QStringLiteral("Preview rows"));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // One line a row, as the field grid shows them: a hundred rows to scroll through.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setAccessibleName(QStringLiteral("Close"));
    // The Close button has the reject role, so pressing it emits rejected, not accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(table_);
    layout->addWidget(buttons);
}

void preview_dialog::show_rows(const FieldGrid& grid, const std::string& prefix,
                               const std::vector<preview_row>& rows) {
    const int columns = static_cast<int>(grid.rows.size());
    // Drops the old cells and headers but keeps the table's dimensions, which is why both counts
    // are set right after.
    table_->clear();
    table_->setColumnCount(columns);
    table_->setRowCount(static_cast<int>(rows.size()));
    QStringList headers;
    const std::string filtered_prefix = table_prefix(prefix);
    for (const field_row& field : grid.rows)
        headers << QString::fromStdString(column_name(field, filtered_prefix) + "\n" +
                                          created_field_type(field));
    table_->setHorizontalHeaderLabels(headers);

    // Counts values, not rows: two refused values in one row add 2.
    int refused = 0;
    QStringList sheet_rows;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const preview_row& row = rows[static_cast<std::size_t>(r)];
        sheet_rows << QString::number(row.sheet_row);
        // Both bounds are needed, as a row may hold fewer or more values than there are fields.
        // With 5 fields and 3 values, columns 3 and 4 get no item and stay blank; values past the
        // last field are not shown.
        for (int c = 0; c < columns && c < static_cast<int>(row.values.size()); ++c) {
            const preview_value& value = row.values[static_cast<std::size_t>(c)];
            auto* item = new QTableWidgetItem(QString::fromStdString(value.text));
            if (value.refused) {
                ++refused;
                item->setBackground(refused_background);
                item->setForeground(refused_text);
                const QString why = value.problem.empty()
                                        ? QStringLiteral("The export would stop at this value")
                                        : QString::fromStdString(value.problem);
                item->setToolTip(why);
                // The colour is not seen by everyone: a screen reader says the reason.
                item->setData(Qt::AccessibleDescriptionRole, why);
            }
            // The table takes ownership of the item and deletes it at the next clear.
            table_->setItem(r, c, item);
        }
    }
    // The rows are numbered as the spreadsheet numbers them.
    table_->setVerticalHeaderLabels(sheet_rows);
    // Comes after the headers and cells are in place, since the widths are measured from them.
    table_->resizeColumnsToContents();

    QString summary = rows.empty()        ? QStringLiteral("The table has no rows.")
                      : rows.size() == 1 ? QStringLiteral("The first row as it would be written.")
                                         : QStringLiteral("The first %1 rows as they would be "
                                                          "written.")
                                               .arg(rows.size());
    if (refused == 1)
        summary += QStringLiteral(" 1 highlighted value would be refused.");
    else if (refused > 1)
        summary += QStringLiteral(" %1 highlighted values would be refused.").arg(refused);
    summary_->setText(summary);
}

void preview_dialog::show_nothing() {
    table_->clear();
    // Clearing alone would leave a grid of blank cells, so both dimensions go to zero; show_rows
    // sets them again.
    table_->setRowCount(0);
    table_->setColumnCount(0);
    summary_->setText(QStringLiteral("No workbook is chosen."));
}

}  // namespace tabrovia
