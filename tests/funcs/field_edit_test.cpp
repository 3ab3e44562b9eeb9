/*
 * Checks the default lengths of field types and the OK step of the field editor. store_field_edit
 * gets a grid, a row number counted from 1 and the typed name, type and length; it either writes
 * all three into that row or answers with a message and leaves the grid as it was. The length goes
 * in as a variable because the call rewrites it, and the tests compare it afterwards whatever the
 * outcome. The cases form a table, each run on a grid built anew by three_rows, so their order
 * doesn't matter.
 */
#include "funcs/field_edit.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tabrovia {
namespace {

TEST(FieldEdit, DefaultLengthsOfTheEightTypes) {
    const std::pair<const char*, const char*> with_default[] = {
        {"VARCHAR", "255"}, {"INT", "11"}, {"CHAR", "50"},     {"TINYINT", "4"},
        {"SMALLINT", "6"},  {"MEDIUMINT", "9"}, {"BIGINT", "20"}, {"YEAR", "4"},
    };
    for (const auto& [type, length] : with_default) {
        SCOPED_TRACE(type);
        // Both sides hold a string_view, so the characters are compared and not the pointers. A
        // type without a default gives an empty optional rather than an empty text, so a missing
        // entry fails here too.
        EXPECT_EQ(default_length(type), std::optional<std::string_view>(length));
    }
    // Exact, case-sensitive, whole-text comparisons: typing "INTEGER" passes through "INT".
    for (const char* type : {"TEXT", "DATE", "DECIMAL", "", "varchar", "INTE", "INTEGER",
                             "VARCHAR ", " INT"}) {
        SCOPED_TRACE(type);
        EXPECT_FALSE(default_length(type).has_value());
    }
}

// Row 1 has a type that must have a length, row 2 can be given the name of row 1 to provoke a
// duplicate, and row 3 is a DECIMAL that starts with an empty length.
FieldGrid three_rows() {
    return FieldGrid{{{"name", "VARCHAR", "255"}, {"id", "INT", "11"}, {"price", "DECIMAL", ""}}};
}

// A case is either a store, with an empty message and a stored_name, or a refusal, with a message
// and a null stored_name. After a store, flength_after is also the length expected in the row.
struct ok_case {
    int row;
    const char* fname;
    const char* ftype;
    const char* flength;
    std::string_view message;  // empty: stored
    field_edit_focus focus;
    const char* flength_after;  // the length box after OK
    const char* stored_name;    // the row after a store
};

// A store and the duplicate-name refusal both leave the focus unchanged, so the focus alone
// doesn't tell whether the row was written.
constexpr auto none = field_edit_focus::unchanged;
constexpr auto on_fname = field_edit_focus::fname;
constexpr auto on_ftype = field_edit_focus::ftype;

TEST(FieldEdit, OkChecksAndStore) {
    // In row 2, "name" is refused because row 1 has exactly that text, while "Name" passes that
    // comparison, is lower-cased to "name" and then numbered to "name_1". A VARCHAR length is read
    // as an integer and written back in decimal: "$1F" is 1 * 16 + 15 = 31, and "$FFFFFFFF"
    // becomes -1 in 32 bits, refused like 0 and -5. "2147483648" is one above the largest signed
    // 32-bit value, so it counts as unreadable and stays as typed.
    const ok_case cases[] = {
        // The row's own name is exempt from the duplicate check and emptied before the new
        // name is made, so an unchanged name comes back unchanged.
        {3, "price", "DECIMAL", "", {}, none, "", "price"},
        {2, "name", "INT", "11", msg_name_exists, none, "11", nullptr},
        {2, "Name", "INT", "11", {}, none, "11", "name_1"},
        {2, " name", "INT", "11", msg_name_invalid, on_fname, "11", nullptr},
        {2, "Total Price", "INT", "11", {}, none, "11", "total_price"},
        {2, "2nd", "INT", "11", msg_name_invalid, on_fname, "11", nullptr},
        {2, "   ", "INT", "11", msg_name_invalid, on_fname, "11", nullptr},
        {2, "", "VARCHAR", "", msg_name_missing, on_fname, "", nullptr},
        {1, "name", "VARCHAR", "", msg_length_missing, on_ftype, "", nullptr},
        {1, "name", "CHAR", "", msg_length_missing, on_ftype, "", nullptr},
        // A length of blanks only trims to nothing: refused like an empty one.
        {1, "name", "VARCHAR", "   ", msg_length_missing, on_ftype, "", nullptr},
        {1, "name", "CHAR", " \t ", msg_length_missing, on_ftype, "", nullptr},
        {1, "name", "INT", "", {}, none, "", "name"},
        {1, "name", "INT", "   ", {}, none, "", "name"},
        {1, "name", "TEXT", "", {}, none, "", "name"},
        // Only the exact upper-case types require a length.
        {1, "name", "varchar", "", {}, none, "", "name"},
        {1, "name", "VARCHAR", "  20 ", {}, none, "20", "name"},
        {1, "name", "VARCHAR", "007", {}, none, "7", "name"},
        {1, "name", "VARCHAR", "+5", {}, none, "5", "name"},
        {1, "name", "VARCHAR", "x10", {}, none, "16", "name"},
        {1, "name", "VARCHAR", "$1F", {}, none, "31", "name"},
        {1, "name", "VARCHAR", "0", msg_length_invalid, on_ftype, "0", nullptr},
        {1, "name", "VARCHAR", "00", msg_length_invalid, on_ftype, "0", nullptr},
        {1, "name", "VARCHAR", "-0", msg_length_invalid, on_ftype, "0", nullptr},
        {1, "name", "VARCHAR", " -5", msg_length_invalid, on_ftype, "-5", nullptr},
        {1, "name", "VARCHAR", "$FFFFFFFF", msg_length_invalid, on_ftype, "-1", nullptr},
        // An unreadable length stays in the box trimmed but otherwise as typed.
        {1, "name", "VARCHAR", " 1.5 ", msg_length_invalid, on_ftype, "1.5", nullptr},
        {1, "name", "VARCHAR", "12a", msg_length_invalid, on_ftype, "12a", nullptr},
        {1, "name", "VARCHAR", "1 2", msg_length_invalid, on_ftype, "1 2", nullptr},
        {1, "name", "VARCHAR", "abc", msg_length_invalid, on_ftype, "abc", nullptr},
        {1, "name", "VARCHAR", "2147483648", msg_length_invalid, on_ftype, "2147483648", nullptr},
        // A DECIMAL's length is its precision and scale, written plainly.
        {3, "price", "DECIMAL", " 12 , 2 ", {}, none, "12,2", "price"},
        {3, "price", "NUMERIC", "07", {}, none, "7", "price"},
        {3, "price", "DECIMAL", "65,30", {}, none, "65,30", "price"},
        {3, "price", "DECIMAL", "65,38", {}, none, "65,38", "price"},  // MariaDB's scale
        {3, "price", "DECIMAL", "65,39", msg_length_invalid, on_ftype, "65,39", nullptr},
        {3, "price", "DECIMAL", "66,2", msg_length_invalid, on_ftype, "66,2", nullptr},
        {3, "price", "DECIMAL", "5,6", msg_length_invalid, on_ftype, "5,6", nullptr},
        {3, "price", "DECIMAL", "12.2", msg_length_invalid, on_ftype, "12.2", nullptr},
        {3, "price", "DECIMAL", "0", msg_length_invalid, on_ftype, "0", nullptr},
                // The length checks come before the duplicate check.
        {2, "name", "INT", "0", msg_length_invalid, on_ftype, "0", nullptr},
    };
    for (const ok_case& c : cases) {
        SCOPED_TRACE(std::string("row ") + std::to_string(c.row) + " '" + c.fname + "' '" +
                     c.ftype + "' '" + c.flength + "'");
        FieldGrid grid = three_rows();
        // Needs a fresh copy for each case, since the call writes the tidied text back even when
        // it refuses: " -5" comes out as "-5".
        std::string flength = c.flength;
        const field_edit_outcome outcome = store_field_edit(grid, c.row, c.fname, c.ftype, flength);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(outcome.focus, c.focus);
        EXPECT_EQ(flength, c.flength_after);
        // Starts again from the untouched rows, so a refusal must leave all three as they were and
        // a store may change only its own row.
        FieldGrid expected = three_rows();
        // Case rows count from 1 and the vector from 0, so row 3 is rows[2].
        if (c.stored_name != nullptr)
            expected.rows[c.row - 1] = {c.stored_name, c.ftype, c.flength_after};
        for (std::size_t i = 0; i < grid.rows.size(); ++i) {
            EXPECT_EQ(grid.rows[i].name, expected.rows[i].name) << "row " << i + 1;
            EXPECT_EQ(grid.rows[i].type, expected.rows[i].type) << "row " << i + 1;
            EXPECT_EQ(grid.rows[i].length, expected.rows[i].length) << "row " << i + 1;
        }
    }
}

TEST(FieldEdit, RowOutsideTheGridIsAnError) {
    FieldGrid grid = three_rows();
    std::string flength = "11";
    // 0 and 4 are the nearest numbers outside rows 1 to 3. The name, type and length would pass
    // the other checks, so only the row number can cause the throw.
    EXPECT_THROW(store_field_edit(grid, 0, "a", "INT", flength), std::runtime_error);
    EXPECT_THROW(store_field_edit(grid, 4, "a", "INT", flength), std::runtime_error);
}

}  // namespace
}  // namespace tabrovia
