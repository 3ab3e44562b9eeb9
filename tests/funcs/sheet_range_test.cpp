// The table's range on a sheet: its forms read back as given, and its rectangle against the
// used range.

#include <gtest/gtest.h>

#include "funcs/sheet_range.h"

namespace tabrovia {
namespace {

TEST(SheetRange, EachFormReadsAndWritesBack) {
    const struct {
        const char* text;
        sheet_range range;
        const char* written;
    } cases[] = {
        {"B4:E104", {4, 2, 104, 5}, "B4:E104"},
        {"b4:e", {4, 2, 0, 5}, "B4:E"},
        {"B4", {4, 2, 0, 0}, "B4"},
        {"A1:XFD1048576", {1, 1, 1048576, 16384}, "A1:XFD1048576"},
        {"C3:C3", {3, 3, 3, 3}, "C3:C3"},
    };
    for (const auto& c : cases) {
        const sheet_range r = parse_sheet_range(c.text);
        EXPECT_EQ(r.first_row, c.range.first_row) << c.text;
        EXPECT_EQ(r.first_col, c.range.first_col) << c.text;
        EXPECT_EQ(r.last_row, c.range.last_row) << c.text;
        EXPECT_EQ(r.last_col, c.range.last_col) << c.text;
        EXPECT_EQ(r.text(), c.written);
    }
    for (const char* bad : {"", ":", "B4:", ":E5", "B:E", "4", "B4:5", "B4:E5:F6", "B4 ", "XFE1",
                            "A1048577", "E4:B5", "B5:E4", "E4:B"})
        EXPECT_THROW(parse_sheet_range(bad), std::invalid_argument) << bad;
}

TEST(SheetRange, TheRectangleStartsWhereTheRangeDoesAndEndsWithinTheUsedRange) {
    const used_range used{3, 3, 10, 4};  // C3:F12
    const struct {
        const char* range;
        std::optional<used_range> rectangle;
    } cases[] = {
        {"D4:E5", used_range{4, 4, 2, 2}},
        {"D4:Z99", used_range{4, 4, 9, 3}},   // cut at F12
        {"D4:E", used_range{4, 4, 9, 2}},     // to row 12
        {"D4", used_range{4, 4, 9, 3}},       // to F12
        {"A1:D4", used_range{1, 1, 4, 4}},    // its first row and column, though empty
        {"A1", used_range{1, 1, 12, 6}},
        {"G1", std::nullopt},                 // right of the used range
        {"A13:F20", std::nullopt},            // below it
        {"A1:B2", std::nullopt},              // above and left of it
    };
    for (const auto& c : cases) {
        const std::optional<used_range> got = clip_to_range(used, parse_sheet_range(c.range));
        ASSERT_EQ(got.has_value(), c.rectangle.has_value()) << c.range;
        if (!got) continue;
        EXPECT_EQ(got->first_row, c.rectangle->first_row) << c.range;
        EXPECT_EQ(got->first_col, c.rectangle->first_col) << c.range;
        EXPECT_EQ(got->rows, c.rectangle->rows) << c.range;
        EXPECT_EQ(got->cols, c.rectangle->cols) << c.range;
    }
}

}  // namespace
}  // namespace tabrovia
