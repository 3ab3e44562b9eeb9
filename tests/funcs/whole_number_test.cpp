/*
 * Pins down which texts read_whole_number turns into a 32-bit integer, in decimal or in hex after
 * $, x or 0x, and which it answers with an empty optional.
 */
#include "funcs/whole_number.h"

#include <gtest/gtest.h>

namespace tabrovia {
namespace {

struct readable_case {
    const char* text;
    std::int32_t value;
};

TEST(WholeNumber, ReadsDecimalAndHexTexts) {
    // The lowest value is written as -2147483647 - 1 because 2147483648 does not fit a 32-bit int,
    // even with a minus before it.
    const readable_case cases[] = {
        {"0", 0},          {"007", 7},          {"+5", 5},          {"-5", -5},
        {"-0", 0},         {"   20", 20},       {"  -12", -12},     {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},       {"$1F", 31},        {"x10", 16},
        {"X10", 16},       {"0x1f", 31},        {"0XfF", 255},      {"+$10", 16},
        {"-$1", -1},       {"$00000000001", 1}, {"$7FFFFFFF", 2147483647},
        // Hex values fill 32 bits and are read as two's complement; a sign negates the pattern.
        {"$FFFFFFFF", -1}, {"$80000000", -2147483647 - 1}, {"-$FFFFFFFF", 1},
    };
    for (const readable_case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<std::int32_t> value = read_whole_number(c.text);
        // ASSERT, because the next line dereferences the optional.
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(*value, c.value);
    }
}

TEST(WholeNumber, RefusesEverythingElse) {
    // Leading spaces are read, but a trailing space or a tab is refused. $100000000 needs 33 bits.
    const char* const cases[] = {
        "",   " ",  "+",   "-",    "20 ",   "1 2", "1.5",        "12a",         "abc", "\t5",
        "++5", "+-5", "- 5", "2147483648", "-2147483649", "99999999999999999999",
        "$",  "x",  "0x",  "$g",   "$1G",   "0x 1", "$100000000", "$ 1",         "1x10", "1e3",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(read_whole_number(text).has_value());
    }
}

}  // namespace
}  // namespace tabrovia
