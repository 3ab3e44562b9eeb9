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

// The collation of the texts of the tables Tabrovia makes.
inline constexpr std::string_view new_table_collation = "utf8mb4_general_ci";

class key_form {
public:
    // For the column of field row `field` whose texts compare under `collation`: that of a
    // new table, or the column's own in an existing one.
    explicit key_form(const field_row& field, std::string_view collation = new_table_collation);

    // Whether texts are compared as their collation does. A collation the check does not
    // know (but utf8 general_ci and the binary ones) leaves them compared byte for byte, so
    // that the server may still hold two of them equal.
    bool knows_collation() const { return knows_collation_; }

    // Sets `out` to the form of `value`, an SQL value as append_field_value writes it: a
    // quoted and escaped text, or a bare number. A value the type can't read (which the
    // server refuses) keeps its own text, so that only the same text matches it.
    void of(std::string& out, std::string_view value) const;

private:
    enum class kind : std::uint8_t {
        text, padded_bytes, whole, decimal, float_number, double_number, date, date_time, time,
        year, as_written
    };
    kind kind_ = kind::text;
    bool knows_collation_ = true;
    // The digits a DECIMAL keeps after the point, or the fraction digits of a DATETIME,
    // TIMESTAMP or TIME.
    int places_ = 0;
};

}  // namespace tabrovia
