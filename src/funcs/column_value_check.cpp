/*
 * Checks cells against what the existing table's columns demand beyond their type: NOT NULL, the
 * members of ENUM and SET, and a key without repeats. Each cell is first written as SQL by
 * append_field_value and then read back by received(), so the checks see the value as the INSERT
 * would carry it. One pass over the rows reports problems in sheet order and remembers the keys
 * met so far.
 */
#include "column_value_check.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "cell_text.h"
#include "existing_table.h"

namespace tabrovia {

namespace {

// A text as ENUM and SET members and the keys of text columns compare under the usual
// collations: letter case aside, blanks at the end aside (PAD SPACE).
std::string compared(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    std::string out(text);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 can be.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A column with no collation given is compared without regard to case as well.
bool ci_collation(const table_column& c) {
    return c.collation.empty() || c.collation.ends_with("_ci");
}

// The SQL value as append_field_value writes it, back to the text the column receives; none
// for NULL.
std::optional<std::string> received(const std::string& sql) {
    // Only the bare word is NULL; a cell holding the text NULL arrives in quotes and stays a text.
    if (sql == "NULL") return std::nullopt;
    if (sql.empty() || sql.front() != '\'') return sql;
    std::string out;
    for (std::size_t i = 1; i + 1 < sql.size(); ++i) {
        // \0 and \r turn back into their control characters, and another escaped character stands
        // for itself.
        if (sql[i] == '\\' && i + 2 < sql.size()) {
            const char next = sql[++i];
            out += next == '0' ? '\0' : next == 'r' ? '\r' : next;
            continue;
        }
        out += sql[i];
    }
    return out;
}

bool is_listed(const table_column& c, const std::string& text) {
    const auto member = [&](std::string_view part) {
        const std::string wanted = compared(part);
        return std::any_of(c.members.begin(), c.members.end(),
                           [&](const std::string& m) { return compared(m) == wanted; });
    };
    if (c.data_type == "enum") return member(text);
    // A SET's value lists its members between commas; the empty text is the empty set.
    std::size_t start = 0;
    // For "a,b" the parts are "a" and "b"; the last one ends at the text's size, which moves
    // `start` past the end.
    while (start < text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        if (!member(std::string_view(text).substr(start, comma - start))) return false;
        start = comma + 1;
    }
    return true;
}

}  // namespace

void check_column_values(workbook& book, const used_range& range, int first_row,
                         const column_mapping& mapping, const value_settings& values,
                         const std::vector<std::string>& key, const locale_format& loc,
                         check_report& report) {
    struct watched {
        int col;  // 1-based within the range
        const table_column* column;
        bool in_key;
    };
    std::vector<watched> cols;
    for (std::size_t k = 0; k < mapping.targets.size() && static_cast<int>(k) < range.cols; ++k) {
        const table_column* c = mapping.target(k);
        if (!c) continue;
        const bool in_key = std::any_of(key.begin(), key.end(), [&](const std::string& name) {
            return same_column_name(name, c->name);
        });
        // Other columns have nothing to check here, so their cells are never read.
        if (c->not_null || !c->members.empty() || in_key)
            cols.push_back({static_cast<int>(k) + 1, c, in_key});
    }
    const bool keyed = std::any_of(cols.begin(), cols.end(), [](const watched& w) { return w.in_key; });
    if (cols.empty()) return;
    std::unordered_map<std::string, int> key_rows;  // the key's values -> the row they came in
    std::string sql, key_text;
    for (int r = first_row; r <= range.rows; ++r) {
        if (!book.row_has_values(r)) continue;
        key_text.clear();
        bool key_complete = true;
        for (const watched& w : cols) {
            const cell_value v = book.cell(r, w.col);
            if (v.kind == cell_kind::error) continue;  // the type's check tells it
            sql.clear();
            append_field_value(sql, v, values.form(static_cast<std::size_t>(w.col - 1)),
                               values.empty_null, loc);
            const std::optional<std::string> text = received(sql);
            const auto at = [&](problem_kind kind, std::string what) {
                report.add({kind, std::move(what), range.first_row + r - 1,
                            book.sheet_column(range, w.col)});
            };
            if (!text) {
                // A row with a NULL in its key is neither compared with earlier keys nor
                // remembered.
                key_complete = key_complete && !w.in_key;
                // NOT NULL is tested first, so a NULL in a key column gives one problem, not two.
                if (w.column->not_null)
                    at(problem_kind::null_refused, "column `" + w.column->name +
                                                       "` takes no NULL");
                else if (w.in_key)
                    at(problem_kind::null_refused,
                       "the key column `" + w.column->name + "` has no value");
                continue;
            }
            if (!w.column->members.empty() && !is_listed(*w.column, *text))
                at(problem_kind::not_listed, "'" + *text + "' is not a value of column `" +
                                                 w.column->name + "` " + w.column->type);
            if (w.in_key) {
                // The zero byte parts the columns: without it "ab", "c" and "a", "bc" would make
                // the same key.
                key_text += ci_collation(*w.column) ? compared(*text) : *text;
                key_text += '\0';
            }
        }
        if (!keyed || !key_complete) continue;
        // emplace leaves an existing entry as it is, so if rows 2, 5 and 9 share a key, both 5 and
        // 9 are told to repeat row 2.
        const auto [first, added] = key_rows.emplace(key_text, range.first_row + r - 1);
        if (!added)
            report.add({problem_kind::repeated_key,
                        "the key repeats that of row " + std::to_string(first->second),
                        range.first_row + r - 1, book.sheet_column(range, 1)});
    }
}

}  // namespace tabrovia
