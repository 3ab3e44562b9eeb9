#pragma once
// One cell's value as a workbook reader hands it over: a small tagged type that costs no
// allocation. Text points into the reader's own storage (its shared-string table or its row
// buffer) and stays valid until the reader moves to another row or sheet.

#include <cstdint>
#include <string_view>

namespace tabrovia {

enum class cell_kind : std::uint8_t {
    empty,     // no value; a text of zero length is empty too
    text,
    number,    // IEEE double
    currency,  // a number shown with a currency format
    date,      // a serial day number of the workbook's date system, time of day as the fraction
    boolean,   // number is 0 or 1
    error,     // #N/A, #DIV/0! and the others; error_code holds the spreadsheet's code
};

enum class date_system : std::uint8_t { d1900, d1904 };

// An error code of our own, beyond the spreadsheet's, for a cell whose value is not known: a
// formula stored without its result (openpyxl and many generators write none). It is refused
// or written as NULL as error values are, but told apart in messages.
inline constexpr std::uint8_t formula_without_value = 0xF0;

// #VALUE! as Excel 365 stores a picture placed in a cell or a linked data type: the value lies
// elsewhere in the workbook, so the message names what the cell holds, not a bare #VALUE!.
inline constexpr std::uint8_t rich_value_error = 0xF1;

struct cell_value {
    cell_kind kind = cell_kind::empty;
    date_system dates = date_system::d1900;  // the workbook's, on every kind with a number
    std::uint8_t error_code = 0;             // 0x07 #DIV/0!, 0x2A #N/A, ... (BIFF codes)
    // A date shown as elapsed time ([h]:mm:ss): a duration, which may run past a day.
    bool elapsed = false;
    double number = 0;                       // number, currency, date serial, boolean
    std::string_view text;                   // kind == text only
    // A number the workbook wrote as an integer literal beyond 2^53, which a double can't keep
    // to the last digit (.xlsx "123456789012345678"): its exact value; 0 for any other.
    std::int64_t whole = 0;
    // A number the workbook wrote as an integer literal beyond 64 bits ("99999999999999999999"):
    // its literal, whose digits are the value, as `number` holds only the nearest double. It
    // lives where `text` would (.xls stores IEEE doubles alone: its cells never have one).
    std::string_view digits;

    bool is_formula_without_value() const {
        return kind == cell_kind::error && error_code == formula_without_value;
    }

    static cell_value make_text(std::string_view t) {
        cell_value v;
        if (!t.empty()) {
            v.kind = cell_kind::text;
            v.text = t;
        }
        return v;
    }
    static cell_value make_number(cell_kind k, double n) {
        cell_value v;
        v.kind = k;
        v.number = n;
        return v;
    }
};

}  // namespace tabrovia
