#include "preview_print.h"

#include <algorithm>
#include <numeric>

#include "funcs/statement_texts.h"
#include "terminal_text.h"

namespace tabrovia {

namespace {

constexpr std::string_view separator = " | ";
// A column is not cut narrower than this: a cut value keeps a few characters to read.
constexpr std::size_t least_column_width = 4;
constexpr std::string_view refused_mark = "!";

// The characters of a UTF-8 text, as a terminal lays them out one a column.
std::size_t characters(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// `text` cut to `width` characters, its last one "…" when cut, then padded to `width`.
std::string fitted(const std::string& text, std::size_t width) {
    std::size_t length = characters(text);
    std::string out;
    if (length <= width) {
        out = text;
    } else {
        std::size_t kept = 0, end = 0;
        for (; end < text.size(); ++end) {
            if ((static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) continue;
            if (kept == width - 1) break;
            ++kept;
        }
        out = text.substr(0, end) + "…";
        length = width;
    }
    return out + std::string(width - length, ' ');
}

using text_table = std::vector<std::vector<std::string>>;

// The widest text of each column, the widest columns narrowed one character at a time until
// the lines fit `width`, or every column is as narrow as it may be.
std::vector<std::size_t> column_widths(const text_table& lines, int width) {
    std::vector<std::size_t> widths(lines.front().size(), 0);
    for (const auto& line : lines)
        for (std::size_t k = 0; k < line.size(); ++k)
            widths[k] = std::max(widths[k], characters(line[k]));
    const std::size_t gaps = separator.size() * (widths.size() - 1);
    const std::size_t room = static_cast<std::size_t>(std::max(width, 1));
    for (;;) {
        const std::size_t total = std::accumulate(widths.begin(), widths.end(), gaps);
        const auto widest = std::max_element(widths.begin(), widths.end());
        if (total <= room || *widest <= least_column_width) return widths;
        --*widest;
    }
}

void print_line(std::FILE* out, const std::vector<std::string>& line,
                const std::vector<std::size_t>& widths) {
    std::string text;
    for (std::size_t k = 0; k < line.size(); ++k) {
        if (k != 0) text += separator;
        text += fitted(line[k], widths[k]);
    }
    // No blanks at the end of a line: the last column pads nothing to the right.
    text.erase(text.find_last_not_of(' ') + 1);
    std::fputs((text + "\n").c_str(), out);
}

}  // namespace

void print_preview(std::FILE* out, const FieldGrid& grid, const std::string& prefix,
                   const std::vector<preview_row>& rows, int width, const column_mapping* target) {
    text_table lines(2);
    lines[0].push_back("row");
    lines[1].push_back("");
    const std::string filtered_prefix = table_prefix(prefix);
    for (std::size_t k = 0; k < grid.rows.size(); ++k) {
        const field_row& field = grid.rows[k];
        const table_column* column = target ? target->target(k) : nullptr;
        lines[0].push_back(escape_controls(column   ? column->name
                                           : target ? std::string("(left out)")
                                                    : column_name(field, filtered_prefix)));
        lines[1].push_back(escape_controls(column   ? column->type
                                           : target ? std::string()
                                                    : created_field_type(field)));
    }
    bool marked = false;
    for (const preview_row& row : rows) {
        std::vector<std::string>& line = lines.emplace_back();
        line.push_back(std::to_string(row.sheet_row));
        for (const preview_value& value : row.values) {
            marked = marked || value.refused;
            line.push_back((value.refused ? std::string(refused_mark) : "") +
                           escape_controls(value.text));
        }
        // A column without a field row is not written: the table has the fields' columns.
        line.resize(lines[0].size());
    }
    const std::vector<std::size_t> widths = column_widths(lines, width);

    print_line(out, lines[0], widths);
    print_line(out, lines[1], widths);
    std::string rule;
    for (std::size_t k = 0; k < widths.size(); ++k)
        rule += (k == 0 ? "" : "-+-") + std::string(widths[k], '-');
    std::fputs((rule + "\n").c_str(), out);
    for (std::size_t i = 2; i < lines.size(); ++i) print_line(out, lines[i], widths);
    if (rows.empty()) std::fputs("(no rows)\n", out);
    if (marked)
        std::fprintf(out, "%s marks a value that the run would refuse\n", refused_mark.data());
}

}  // namespace tabrovia
