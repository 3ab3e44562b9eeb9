/*
 * Turns the XML events of a worksheet part into rows and decoded cells, handed to a sink in the
 * order they are read. Flags and a depth count record which element is open, and the event methods
 * test them from the innermost outward. A cell's attributes are taken at its start tag, its
 * characters gathered as they come, and its value decoded at its end tag. Row and column carry
 * over from one element to the next, to place those without a reference. Texts built for a row
 * share one buffer that is emptied when the next row begins, so views into it do not outlast the
 * row.
 */
#include "sheet_cells.h"

#include <charconv>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "../date_serial.h"
#include "cell_reference.h"
#include "part_limits.h"

namespace tabrovia::xlsx {

namespace {

// Views the same characters, so the result lives only as long as what `s` points to.
std::string_view trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// A missing attribute counts as false.
bool is_true(const char* flag) {
    return flag && (std::string_view(flag) == "1" || std::string_view(flag) == "true");
}

// The error values a cell of type "e" may hold, with their BIFF codes ([MS-XLS] 2.5.97.2).
int error_code(std::string_view text) {
    static constexpr struct {
        std::string_view text;
        int code;
    } codes[] = {{"#NULL!", 0x00}, {"#DIV/0!", 0x07}, {"#VALUE!", 0x0F}, {"#REF!", 0x17},
                 {"#NAME?", 0x1D}, {"#NUM!", 0x24},   {"#N/A", 0x2A},    {"#GETTING_DATA", 0x2B}};
    for (const auto& c : codes)
        if (c.text == text) return c.code;
    // Not 0, which is the code of "#NULL!".
    return -1;
}

}  // namespace

// Names the current cell, so it is meant for use once start_cell() has set row_ and col_; faults
// found earlier are thrown as plain runtime errors.
void sheet_cells::fail(const std::string& what) const { throw cell_fault(row_, col_, what); }

void sheet_cells::start(std::string_view name, const char** attributes) {
    if (inline_depth_ > 0) {
        ++inline_depth_;
        inline_.start(name);
    } else if (in_cell_) {
        if (name == "v") {
            in_value_ = true;
            // Set by the tag, not by its characters: a formula with an empty <v> thus has a stored
            // result, and decode() does not report it as unknown.
            has_value_ = true;
        } else if (name == "is") {
            // Depth 1 stands for <is> itself, which inline_ is not told of; only elements inside
            // it are passed on.
            inline_depth_ = 1;
            has_inline_ = true;
            inline_.clear();
        } else if (name == "f") {
            has_formula_ = true;
        }
    } else if (in_row_) {
        if (name == "c") start_cell(attributes);
    } else if (in_sheet_data_) {
        if (name == "row") start_row(attributes);
    } else if (name == "sheetData") {
        in_sheet_data_ = true;
    } else if (layout_) {
        start_layout_element(name, attributes);
    }
}

void sheet_cells::end(std::string_view name) {
    if (inline_depth_ > 0) {
        // In "<is><t>a</t></is>" the end of <t> brings the depth from 2 to 1 and is passed on; the
        // end of <is> brings it to 0 and is not.
        if (--inline_depth_ > 0) inline_.end(name);
    } else if (in_value_) {
        in_value_ = false;
    } else if (in_cell_) {
        if (name != "c") return;  // <f> and extension elements of the cell
        in_cell_ = false;
        std::size_t row_text_begin = std::string::npos;
        const cell_value value = decode(row_text_begin);
        sink_.cell(col_, value, row_text_begin);
    } else if (in_row_) {
        if (name != "row") return;
        // A row still pending here had no cells to take a number from. It is begun now so that it
        // counts for the rows after it and the sink sees its start before its end.
        if (row_pending_) begin_row(next_row());
        in_row_ = false;
        sink_.row_ended(row_);
    } else if (in_sheet_data_ && name == "sheetData") {
        in_sheet_data_ = false;
    }
}

void sheet_cells::text(std::string_view data) {
    if (in_value_) {
        // The characters of one <v> may come in several calls, so the limit is held against their
        // sum, before they are added.
        if (value_.size() + data.size() > part_limits::cell_text)
            fail("holds more than the 32,767 characters a cell can");
        value_.append(data);
    } else if (inline_depth_ > 0) {
        try {
            inline_.text(data);
        } catch (const std::runtime_error& e) {
            fail(e.what());  // an over-long text, told as its cell's
        }
    }
}

// <col min max hidden> before the sheet data (ECMA-376 18.3.1.13), <mergeCell ref> after it
// (18.3.1.55).
void sheet_cells::start_layout_element(std::string_view name, const char** attributes) {
    if (name == "col") {
        if (!is_true(xml_attribute(attributes, "hidden"))) return;
        const char* min = xml_attribute(attributes, "min");
        const char* max = xml_attribute(attributes, "max");
        if (!min || !max) return;
        // Zeros make unreadable numbers fall out below: a bad `min` leaves first below 1, a bad
        // `max` leaves last below first.
        int first = 0, last = 0;
        std::from_chars(min, min + std::strlen(min), first);
        std::from_chars(max, max + std::strlen(max), last);
        // A span may reach past the sheet and is cut to its last column; one that starts past it
        // then has first above last and is dropped.
        last = std::min(last, max_sheet_columns);
        if (first < 1 || first > last) return;
        if (layout_->hidden_cols.size() == part_limits::hidden_column_spans)
            throw std::runtime_error("lists more hidden column spans than a sheet has columns");
        layout_->hidden_cols.push_back({first, last});
    } else if (name == "mergeCell") {
        const char* ref = xml_attribute(attributes, "ref");
        if (!ref) return;
        const std::string_view text(ref);
        const std::size_t colon = text.find(':');
        // A reference without a colon is a single cell, which joins nothing.
        if (colon == std::string_view::npos) return;
        const cell_position first = parse_cell_reference(text.substr(0, colon));
        const cell_position last = parse_cell_reference(text.substr(colon + 1));
        // A malformed or reversed area joins nothing that can be told; Excel would not open it.
        if (first.row == 0 || last.row == 0 || last.row < first.row || last.col < first.col)
            return;
        if (layout_->merged.size() == part_limits::merged_areas)
            throw std::runtime_error("holds more than 1,048,576 merged areas");
        layout_->merged.push_back({first.row, first.col, last.row, last.col});
    }
}

void sheet_cells::start_row(const char** attributes) {
    in_row_ = true;
    // The first cell without a reference then lands in column 1.
    col_ = 0;
    // Set only where there is a layout to fill; begin_row() relies on this when it adds to the
    // layout's hidden rows.
    if (layout_) row_hidden_ = is_true(xml_attribute(attributes, "hidden"));
    const char* r = xml_attribute(attributes, "r");
    if (!r) {
        // Without its own number a row takes that of its first cell reference, else the
        // place after the previous row.
        row_pending_ = true;
        return;
    }
    const std::string_view text(r);
    int row = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), row);
    // The number must take up the whole text: "12a" parses as 12 but stops short of the end, and
    // is refused.
    if (ec != std::errc() || end != text.data() + text.size() || row < 1 || row > max_sheet_rows)
        throw std::runtime_error("row number \"" + std::string(text) +
                                 "\" is not a row of a worksheet (1 to 1048576)");
    begin_row(row);
}

// Counting on from row_ makes sense only once a row's number is settled; a reader that starts amid
// the sheet cannot know how many rows came before.
int sheet_cells::next_row() const {
    if (!row_known_)
        throw std::runtime_error("a row without a number follows rows that were read elsewhere");
    return row_ + 1;
}

// Settles a row's number, whether it comes from the row itself, its first cell or the count, and
// only then tells the sink. It must run before any cell of the row is decoded, since it empties
// the text buffer.
void sheet_cells::begin_row(int row) {
    row_pending_ = false;
    row_known_ = true;
    // Reading a sheet row by row relies on this order, which the format prescribes.
    if (row <= row_)
        throw std::runtime_error("row " + std::to_string(row) + " comes after row " +
                                 std::to_string(row_) + " (rows out of order)");
    // Catches a counted row: after row 1048576, next_row() gives 1048577.
    if (row > max_sheet_rows)
        throw std::runtime_error("rows run past row 1048576, the last of a worksheet");
    row_ = row;
    texts_.clear();
    if (row_hidden_) layout_->hidden_rows.push_back(row);
    sink_.row_started(row_);
}

// Clears what the previous cell left behind, as decode() tells the cases apart by these flags
// alone.
void sheet_cells::start_cell(const char** attributes) {
    in_cell_ = true;
    has_value_ = false;
    has_inline_ = false;
    has_formula_ = false;
    has_value_metadata_ = false;
    value_.clear();
    type_ = value_type::number;
    style_ = 0;
    // Used unless the cell has a reference: after C5, a cell without one is in column 4, D.
    int col = col_ + 1;
    int ref_row = 0;
    // Names and values alternate up to a null pointer, hence the steps of two.
    for (const char** a = attributes; *a; a += 2) {
        // The attributes read here are one letter long; testing two bytes spares measuring
        // every attribute name of every cell.
        if (a[0][0] == '\0' || a[0][1] != '\0') {
            if (a[0][0] == 'v' && a[0][1] == 'm' && a[0][2] == '\0') has_value_metadata_ = true;
            continue;
        }
        const char name = a[0][0];
        const std::string_view value(a[1]);
        if (name == 'r') {
            const cell_position at = parse_cell_reference(value);
            if (at.col == 0)
                throw std::runtime_error("cell reference \"" + std::string(value) +
                                         "\" is not a cell of a worksheet (A1 to XFD1048576)");
            col = at.col;
            ref_row = at.row;
        } else if (name == 's') {
            // A style that does not parse leaves style_ at 0.
            std::from_chars(value.data(), value.data() + value.size(), style_);
        } else if (name == 't') {
            if (value == "n") type_ = value_type::number;
            else if (value == "s") type_ = value_type::shared;
            else if (value == "str") type_ = value_type::formula_text;
            else if (value == "inlineStr") type_ = value_type::inline_text;
            else if (value == "b") type_ = value_type::boolean;
            else if (value == "e") type_ = value_type::error;
            else if (value == "d") type_ = value_type::iso_date;
            else
                throw std::runtime_error("cell type \"" + std::string(value) + "\" is unknown");
        }
    }
    // Done after all attributes are read, since the reference may stand anywhere among them, and
    // before the check below, whose message names the row. A row with its own number keeps it,
    // whatever the reference says.
    if (row_pending_) begin_row(ref_row != 0 ? ref_row : next_row());
    if (col > max_sheet_columns)
        throw std::runtime_error("cells of row " + std::to_string(row_) +
                                 " run past column XFD, the last of a worksheet");
    col_ = col;
}

// The order of the cases matters: texts are settled before the value is trimmed, so their blanks
// are kept, while a blank value of another type makes the cell empty. row_text_begin is changed
// only where characters are put into texts_.
cell_value sheet_cells::decode(std::size_t& row_text_begin) {
    // A formula whose result was never stored has an unknown value, not an empty one
    // (ECMA-376 18.3.1.40: <f> without <v>).
    if (has_formula_ && !has_value_ && !has_inline_) {
        cell_value unknown;
        unknown.kind = cell_kind::error;
        unknown.error_code = formula_without_value;
        return unknown;
    }
    // An inline string is text whatever the type says; some writers mark it "str".
    if (has_inline_ || type_ == value_type::inline_text || type_ == value_type::formula_text) {
        // Taken before appending, so that the view returned covers this cell's characters alone.
        // The offset still finds them if later cells make the buffer grow and move.
        row_text_begin = texts_.size();
        if (row_text_begin > part_limits::row_texts)
            fail("ends a row of more text than a worksheet row can hold");
        if (has_inline_) inline_.append_to(texts_);
        else append_unescaped(texts_, value_);
        return cell_value::make_text(std::string_view(texts_).substr(row_text_begin));
    }
    if (!has_value_) return {};  // a formula without a cached value, or formatting only
    const std::string_view v = trimmed(value_);
    if (v.empty()) return {};
    switch (type_) {
    case value_type::shared: {
        std::size_t index = 0;
        const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), index);
        if (ec != std::errc() || end != v.data() + v.size())
            fail("refers to shared string \"" + std::string(v) + "\", which is no index");
        // The table's own lookup does not check its index. Indexes start at 0, so a table of 3
        // items refuses 3.
        if (index >= strings_.size())
            fail("refers to shared string " + std::to_string(index) + ", but the table holds " +
                 std::to_string(strings_.size()));
        // This text lives in the shared table, not in the row's buffer, so row_text_begin stays as
        // it was.
        return cell_value::make_text(strings_[index]);
    }
    case value_type::boolean:
        if (v == "1" || v == "true") return cell_value::make_number(cell_kind::boolean, 1);
        if (v == "0" || v == "false") return cell_value::make_number(cell_kind::boolean, 0);
        // Throws, so control does not run on into the next case.
        fail("holds \"" + std::string(v) + "\", which is no boolean");
    case value_type::error: {
        const int code = error_code(v);
        if (code < 0) fail("holds \"" + std::string(v) + "\", which is no error value");
        cell_value e;
        e.kind = cell_kind::error;
        e.error_code = static_cast<std::uint8_t>(code);
        // Excel 365 stores a picture placed in a cell, and a linked data type (a stock, a
        // place), as #VALUE! with value metadata pointing at the rich value kept elsewhere.
        if (code == 0x0F && has_value_metadata_) e.error_code = rich_value_error;
        return e;
    }
    case value_type::iso_date: {
        const auto serial = serial_from_iso8601(v, dates_);
        if (!serial) fail("holds \"" + std::string(v) + "\", which is no ISO 8601 date");
        cell_value d = cell_value::make_number(cell_kind::date, *serial);
        d.dates = dates_;
        return d;
    }
    default: {
        double number = 0;
        const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), number);
        // from_chars also reads "inf" and "nan", which no cell may hold as a number.
        if (ec != std::errc() || end != v.data() + v.size() || !std::isfinite(number))
            fail("holds \"" + std::string(v) + "\", which is no number");
        // The file stores dates as plain numbers too; the cell's style decides which kind this one
        // is.
        cell_value n = cell_value::make_number(styles_.number_kind(style_), number);
        n.dates = dates_;
        n.elapsed = styles_.elapsed(style_);
        // Digits beyond a double's 53 bits are kept where they make a 64-bit integer.
        constexpr double exact_limit = 9007199254740992.0;  // 2^53
        // From here on neighbouring integers share a double: 9007199254740993 would become
        // 9007199254740992, while `whole` keeps the last digit.
        if (std::fabs(number) >= exact_limit) {
            std::int64_t whole = 0;
            const auto [whole_end, whole_ec] = std::from_chars(v.data(), v.data() + v.size(), whole);
            // With a fraction or an exponent, as in "1e20", the integer reading stops early, and
            // the double alone is kept.
            const bool integer = whole_end == v.data() + v.size();
            if (whole_ec == std::errc() && integer) n.whole = whole;
            // Beyond 64 bits, the literal itself: a DECIMAL or an UNSIGNED holds its digits.
            if (whole_ec == std::errc::result_out_of_range && integer) {
                row_text_begin = texts_.size();
                if (row_text_begin > part_limits::row_texts)
                    fail("ends a row of more text than a worksheet row can hold");
                // Copied because `v` looks into value_, which the next cell clears.
                texts_.append(v);
                n.digits = std::string_view(texts_).substr(row_text_begin);
            }
        }
        return n;
    }
    }
}

}  // namespace tabrovia::xlsx
