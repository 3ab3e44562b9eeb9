#pragma once
// A key column's values as the server compares them: by the column's type and, for a text,
// its collation. Two values are one in the server's unique index exactly when their forms
// are equal: the number 1 and the text '1' in an INT, 1e16 and 10000000000000001 in a DOUBLE,
// 16777216 and 16777217 in a FLOAT, 'abc' and 'ABC ' in a VARCHAR.

#include <cstdint>
#include <string>
#include <string_view>

#include "field_grid.h"

namespace tabrovia {

class key_form {
public:
    // For the column of field row `field` in a table Tabrovia makes (utf8mb4_general_ci).
    explicit key_form(const field_row& field);

    // Sets `out` to the form of `value`, an SQL value as append_field_value writes it: a
    // quoted and escaped text, or a bare number. A value the type can't read (which the
    // server refuses) keeps its own text, so that only the same text matches it.
    void of(std::string& out, std::string_view value) const;

private:
    enum class kind : std::uint8_t {
        text, whole, decimal, float_number, double_number, date, date_time, time, year, as_written
    };
    kind kind_ = kind::text;
    // The digits a DECIMAL keeps after the point, or the fraction digits of a DATETIME,
    // TIMESTAMP or TIME.
    int places_ = 0;
};

}  // namespace tabrovia
