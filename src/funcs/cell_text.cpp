/*
 * Turns a cell value into text by its kind, with number, currency and date formatting left to
 * their own helpers. Error values are the exception: they end in a conversion_error whose message
 * comes from unknown_value_words.
 */
#include "cell_text.h"

#include "date_text.h"
#include "number_text.h"

namespace tabrovia {

conversion_error::conversion_error()
    : std::runtime_error("Could not convert variant of type (Error) into type (OleStr)") {}

// An empty answer from unknown_value_words means one of the spreadsheet's own errors, which gets
// the general message.
conversion_error::conversion_error(const cell_value& v)
    : std::runtime_error(unknown_value_words(v).empty()
                             ? "Could not convert variant of type (Error) into type (OleStr)"
                             : std::string(unknown_value_words(v))) {}

std::string_view unknown_value_words(const cell_value& v) {
    if (v.kind != cell_kind::error) return {};
    if (v.error_code == formula_without_value) return "holds a formula stored without its value";
    if (v.error_code == rich_value_error) return rich_value_words;
    return {};
}

void append_cell_text(std::string& out, const cell_value& v, const locale_format& loc) {
    switch (v.kind) {
    // Nothing is appended, so an empty cell and an empty text give the same result.
    case cell_kind::empty: return;
    case cell_kind::text: out += v.text; return;
    case cell_kind::number: append_general_number(out, v.number, loc.decimal_separator); return;
    case cell_kind::currency: append_currency(out, v.number, loc.decimal_separator); return;
    case cell_kind::date: append_date_text(out, v.number, v.dates, loc); return;
    // The English words in every locale, as the system's own boolean conversion writes them.
    case cell_kind::boolean: out += v.number != 0 ? "True" : "False"; return;
    // Thrown before anything is appended, so `out` keeps what it held.
    case cell_kind::error: throw conversion_error(v);
    }
}

}  // namespace tabrovia
