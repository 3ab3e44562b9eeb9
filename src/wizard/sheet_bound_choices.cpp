// The choices that belong to the fields of one sheet: the rows the user edited, the key field
// and the range. Another workbook or sheet clears them, saying so, where they would otherwise
// stay in force unseen; a new range keeps the edits of the columns it still holds. The user's
// habits (engine, rows per INSERT, the connection) are not among them.

#include <QStringList>

#include "main_window.h"
#include "range_box.h"
#include "user_dialogs.h"

namespace tabrovia {
namespace {

bool same_row(const field_row& a, const field_row& b) {
    return a.name == b.name && a.type == b.type && a.length == b.length;
}

QString names_text(const QStringList& names) {
    return names.size() == 1 ? QStringLiteral("field ") + names.first()
                             : QStringLiteral("fields ") + names.join(QStringLiteral(", "));
}

}  // namespace

QStringList TForm4::edited_fields() const {
    QStringList edited;
    if (rows_origin_.workbook.empty())
        return edited;  // the rows come from no sheet
    for (std::size_t i = 0; i < field_rows_.rows.size(); ++i)
        if (i >= proposed_rows_.rows.size() || !same_row(field_rows_.rows[i], proposed_rows_.rows[i]))
            edited << QString::fromStdString(field_rows_.rows[i].name);
    return edited;
}

QStringList TForm4::clear_choices_of_sheet(bool other_sheet) {
    QStringList cleared;
    if (other_sheet && range_->range()) {
        cleared << QStringLiteral("the range ") + QString::fromStdString(range_->range()->text());
        range_->clear();
    }
    return cleared;
}

void TForm4::rows_proposed_anew(QStringList cleared, const QStringList& edited, bool other_sheet) {
    proposed_rows_ = field_rows_;
    const std::string& key = table_options_.primary_key;
    bool key_is_a_field = false;
    for (const field_row& row : field_rows_.rows) key_is_a_field = key_is_a_field || row.name == key;
    if (!key.empty() && (other_sheet || !key_is_a_field)) {
        cleared << QStringLiteral("the key field ") + QString::fromStdString(key);
        table_options_.primary_key.clear();
    }
    if (!edited.isEmpty())
        cleared << (edited.size() == 1 ? QStringLiteral("the edit of ") : QStringLiteral("the edits of ")) +
                       names_text(edited);
    if (cleared.isEmpty())
        return;
    const bool one = cleared.size() == 1;
    const QString last = cleared.takeLast();
    const QString list = one ? last : cleared.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
    dialogs_.notice(this, QStringLiteral("The field rows were made anew from ") +
                              (other_sheet ? QStringLiteral("another sheet") : QStringLiteral("the sheet")) +
                              QStringLiteral(": ") + list +
                              (one ? QStringLiteral(" was") : QStringLiteral(" were")) +
                              QStringLiteral(" cleared."));
}

// The rows of a new range, with the edits of every column the range still holds: each edited
// row goes to the place of its sheet column among the new rows.
void TForm4::keep_edits_within_range(const FieldGrid& before, const FieldGrid& proposed_before) {
    QStringList dropped;
    for (std::size_t i = 0; i < before.rows.size(); ++i) {
        if (i < proposed_before.rows.size() && same_row(before.rows[i], proposed_before.rows[i]))
            continue;
        const int column = before.sheet_column_of(i);
        std::size_t at = 0;
        while (at < field_rows_.rows.size() && field_rows_.sheet_column_of(at) != column) ++at;
        if (at < field_rows_.rows.size())
            field_rows_.rows[at] = before.rows[i];
        else
            dropped << QString::fromStdString(before.rows[i].name);
    }
    if (!dropped.isEmpty())
        dialogs_.notice(this, QStringLiteral("The range leaves out the edited ") + names_text(dropped) +
                                  QStringLiteral(": ") +
                                  (dropped.size() == 1 ? QStringLiteral("its edit was") : QStringLiteral("their edits were")) +
                                  QStringLiteral(" dropped."));
}

}  // namespace tabrovia
