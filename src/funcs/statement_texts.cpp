#include "statement_texts.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "myfuns.h"

namespace tabrovia {

bool takes_length(const std::string& type) {
    return type == "VARCHAR" || type == "CHAR" || type == "INT" || type == "DECIMAL" ||
           type == "NUMERIC";
}

std::string table_prefix(const std::string& prefix) {
    // Tested on the raw text: a prefix of blanks is not empty and filters to nothing.
    return prefix.empty() ? "" : myfuns::spchar_filter(prefix);
}

std::string column_name(const field_row& row, const std::string& filtered_prefix) {
    return myfuns::valid_start(row.name) ? filtered_prefix + row.name : row.name;
}

std::string created_field_type(const field_row& row) {
    if (takes_length(row.type) && !row.length.empty()) return row.type + "(" + row.length + ")";
    return row.type;
}

namespace {

// A backquoted MySQL identifier holds a backquote as two; names that passed spchar_filter
// hold none, but a name from elsewhere must not end the quoting early.
void append_quoted_name(std::string& out, std::string_view name) {
    out += '`';
    for (const char c : name) {
        if (c == '`') out += '`';
        out += c;
    }
    out += '`';
}

// Whether append_escaped writes `c` with a backslash before it.
bool is_escaped(char c) { return c == '\\' || c == '\'' || c == '\0' || c == '\r'; }

// Whether any of the eight bytes at `p` is a backslash, a single quote, a NUL or a carriage
// return. A word x holds a zero byte exactly when (x - 0x0101..) & ~x & 0x8080.. is not zero;
// xor with a repeated byte turns that byte into zero.
bool holds_special_byte(const char* p) {
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t highs = 0x8080808080808080u;
    std::uint64_t x;
    std::memcpy(&x, p, sizeof x);
    auto has_zero = [](std::uint64_t v) { return ((v - ones) & ~v & highs) != 0; };
    return has_zero(x) || has_zero(x ^ (ones * '\\')) || has_zero(x ^ (ones * '\'')) ||
           has_zero(x ^ (ones * '\r'));
}

bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::vector<std::string> column_names(const std::string& prefix, const FieldGrid& grid) {
    const std::string filtered_prefix = table_prefix(prefix);
    std::vector<std::string> names;
    for (const field_row& row : grid.rows) names.push_back(column_name(row, filtered_prefix));
    return names;
}

// In any letter case, as MySQL compares column names.
std::size_t key_field(const std::string& prefix, const FieldGrid& grid, const std::string& key) {
    const std::vector<std::string> columns = column_names(prefix, grid);
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (same_name(grid.rows[i].name, key) || same_name(columns[i], key)) return i;
    throw std::runtime_error("--primary-key " + key + " names no field of the table");
}

table_layout layout_of(const export_settings& settings) {
    table_layout layout;
    if (!settings.engine.empty()) layout.engine = settings.engine;
    layout.primary_key = settings.primary_key;
    layout.id_column = settings.id_column;
    return layout;
}

std::string create_table_text(const std::string& table, const std::string& prefix,
                              const FieldGrid& grid, const table_layout& layout) {
    // The engine's name stands in the statement as it is: only a plain name may.
    if (layout.engine.empty() ||
        !std::all_of(layout.engine.begin(), layout.engine.end(), [](unsigned char c) {
            return std::isalnum(c) || c == '_';
        }))
        throw std::runtime_error("--engine " + layout.engine +
                                 " is not an engine's name (letters, digits and _ only)");
    const std::vector<std::string> columns = column_names(prefix, grid);
    const std::string key =
        layout.primary_key.empty() ? "" : columns[key_field(prefix, grid, layout.primary_key)];

    std::string out = " CREATE TABLE ";
    append_quoted_name(out, table);
    out += " (  ";
    bool first = true;
    if (!layout.id_column.empty()) {
        out += ' ';
        append_quoted_name(out, layout.id_column);
        out += "  BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY ";
        first = false;
    }
    for (std::size_t i = 0; i < grid.rows.size(); ++i) {
        const field_row& row = grid.rows[i];
        if (!first) out += " , ";
        first = false;
        out += ' ';
        append_quoted_name(out, columns[i]);
        out += "  ";
        out += row.type;
        // "INT()" is refused by the server: without a Length the type stands alone.
        if (takes_length(row.type) && !row.length.empty()) {
            out += '(';
            out += row.length;
            out += ") ";
        } else {
            out += ' ';
        }
    }
    if (!key.empty()) {
        out += " , PRIMARY KEY (";
        append_quoted_name(out, key);
        out += ") ";
    }
    // utf8mb4: the three-byte utf8 refuses or mangles characters outside the BMP (emoji).
    out += " ) ENGINE=" + layout.engine + " DEFAULT CHARSET=utf8mb4";
    if (!layout.collation.empty()) out += " COLLATE=" + layout.collation;
    out += ';';
    return out;
}

std::string insert_columns_text(const std::string& prefix, const FieldGrid& grid,
                                const table_layout& layout) {
    if (layout.id_column.empty()) return {};
    std::string out = " (";
    bool first = true;
    for (const std::string& column : column_names(prefix, grid)) {
        if (!first) out += ',';
        first = false;
        append_quoted_name(out, column);
    }
    return out + ")";
}

std::string quoted_name(std::string_view name) {
    std::string out;
    append_quoted_name(out, name);
    return out;
}

void begin_insert(std::string& out, const std::string& table, std::string_view columns) {
    // Backquoted like the CREATE TABLE, so a table named after a keyword takes its rows.
    out.assign("insert into ");
    append_quoted_name(out, table);
    out += columns;
    out += " values(";
}

void begin_insert_value(std::string& out, bool first) {
    if (!first) out += ',';
}

void append_insert_value(std::string& out, std::string_view value, bool first) {
    begin_insert_value(out, first);
    out += value;
}

void next_insert_row(std::string& out) { out += " ),("; }

void end_insert(std::string& out) { out += " );"; }

std::string drop_table_text(const std::string& table) {
    std::string out = "DROP TABLE IF EXISTS ";
    append_quoted_name(out, table);
    out += ';';
    return out;
}

std::string load_data_text(const std::string& name, const std::string& table,
                           std::string_view columns) {
    std::string text = "LOAD DATA LOCAL INFILE '";
    append_escaped(text, name);
    text += "' INTO TABLE ";
    append_quoted_name(text, table);
    // The fields as the stream writes them: tab-separated, backslash escapes, \N for NULL.
    text += " CHARACTER SET utf8mb4 FIELDS TERMINATED BY '\\t' ESCAPED BY '\\\\' LINES "
            "TERMINATED BY '\\n'";
    text += columns;
    return text;
}

std::string count_rows_text(const std::string& table) {
    std::string out = "SELECT COUNT(*) FROM ";
    append_quoted_name(out, table);
    return out;
}

std::string show_columns_text(const std::string& table) {
    std::string out = "SHOW COLUMNS FROM ";
    append_quoted_name(out, table);
    return out;
}

bool needs_escaping(std::string_view s) {
    // Eight bytes at a time, as append_escaped scans: every number and date cell of a text
    // field is asked.
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8)
        if (holds_special_byte(s.data() + i)) return true;
    return std::any_of(s.begin() + static_cast<std::ptrdiff_t>(i), s.end(), is_escaped);
}

void append_escaped(std::string& out, std::string_view s) {
    // Runs without a special character are copied whole; most cells hold none, so the scan
    // skips eight bytes at a time while none of them is a backslash, a quote, a NUL or a CR.
    const char* const data = s.data();
    const std::size_t size = s.size();
    std::size_t run = 0;
    std::size_t i = 0;
    for (;;) {
        while (i + 8 <= size && !holds_special_byte(data + i)) i += 8;
        const std::size_t chunk_end = std::min(i + 8, size);
        for (; i < chunk_end; ++i) {
            const char c = data[i];
            if (!is_escaped(c)) continue;
            out.append(data + run, i - run);
            out += '\\';
            // A raw NUL makes the script unreadable to the mysql client, and the client drops
            // a raw CR that stands before a LF inside a string: \0 and \r are their escapes.
            out += c == '\0' ? '0' : c == '\r' ? 'r' : c;
            run = i + 1;
        }
        if (i >= size) break;
    }
    out.append(data + run, size - run);
}

}  // namespace tabrovia
