#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "funcs/field_names.h"
#include "funcs/myfuns.h"

namespace tabrovia {
namespace {

FieldGrid rows_named(const std::vector<std::string>& names) {
    FieldGrid grid;
    for (const auto& n : names) grid.rows.push_back({n, "VARCHAR", "255"});
    return grid;
}

TEST(SpcharFilter, KeepsTheIdentifierAlphabetOnly) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"  Order Date ", "order_date"},
        {"Gr\xC3\xB6\xC3\x9F" "e (kg)", "gre_kg"},  // 'ö', 'ß' and brackets dropped
        {"a\tb", "ab"},                              // control characters inside are dropped
        {"Ab  C", "ab__c"},
        {"", ""},
        {"\xC3\xA4\xC3\xB6\xC3\xBC", ""},  // äöü
        {"_x-1", "_x1"},
        {"\t\x01 x \x1F", "x"},  // every unit up to U+0020 is trimmed
        // U+0130 and the Kelvin sign lower-case into a-z; other letters, and a character
        // outside the BMP (two code units), are dropped.
        {"\xC4\xB0" "D", "id"},
        {"\xE2\x84\xAA" "g", "kg"},
        {"a\xF0\x9F\x98\x80" "b", "ab"},
        {"\xC3\x84rger", "rger"},
        {"x\xFF\xC4", "x"},  // bytes of no character
    };
    for (const auto& c : cases) EXPECT_EQ(myfuns::spchar_filter(c.in), c.out) << c.in;
}

TEST(ValidStart, WantsALetterFirstUntrimmed) {
    const struct {
        std::string in;
        bool ok;
    } cases[] = {
        {"Name", true},  {"x", true},        {"1st", false},
        {"_id", false},  {"", false},        {" name", false},
        {"\xC3\x84rger", false},             // Ärger
        {"\xC4\xB0x", true},                 // İ lower-cases to 'i'
        {"\xE2\x84\xAA", true},              // Kelvin sign to 'k'
        {"\xF0\x9D\x90\x80" "a", false},     // a non-BMP letter is no a-z
    };
    for (const auto& c : cases) EXPECT_EQ(myfuns::valid_start(c.in), c.ok) << c.in;
}

TEST(FieldNames, SinglePassInRowOrder) {
    const std::string h62(62, 'h'), h64(64, 'h'), h80(80, 'h');
    const struct {
        std::string name;
        std::vector<std::string> rows;
        std::string out;
    } cases[] = {
        {"Name", {}, "name"},
        {"Name", {"name", "name_1", "name_2"}, "name_3"},
        {"Name", {"name", "name_2"}, "name_1"},
        {"a", {"a_1", "a"}, "a_1"},  // order-dependent: an existing name comes back
        {"%%", {}, "column"},
        {"%%", {"column"}, "column_1"},
        {"%%", {"column_1", "column"}, "column_1_1"},
        {"ID", {"id"}, "id_1"},
        {"x", {"x", "x_1", "x_2", "x_3", "x_4", "x_5", "x_6", "x_7", "x_8", "x_9"}, "x_10"},
        // Cut to 64 characters with the number kept whole; forms of other long names that
        // share the cut count too.
        {h80, {}, h64},
        {h80, {h64}, h62 + "_1"},
        {h80, {h62 + "_1", h64}, h62 + "_1"},
        {h80, {h64, h62 + "_1"}, h62 + "_2"},
        {h62 + "ab", {h64, h62 + "_1"}, h62 + "ab"},
        {h62 + "ab", {h62 + "ab", h62 + "_1"}, h62 + "_2"},
        {std::string(63, 'h'), {std::string(63, 'h')}, h62 + "_1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(field_names(rows_named(c.rows), 64).proposed(c.name), c.out)
            << c.name << " after " << c.rows.size() << " rows";
}

// The names a sheet's columns get one after another, as the proposal adds each in turn: every
// one new, and 16,384 of the same long header in linear time.
TEST(FieldNames, EveryColumnOfAWideSheetGetsANameOfItsOwn) {
    for (const std::string& header : {std::string("column"), std::string(70, 'h')}) {
        field_names names(64);
        std::vector<std::string> given;
        for (int c = 0; c < 16384; ++c) {
            given.push_back(names.proposed(header));
            names.add(given.back());
            ASSERT_LE(given.back().size(), 64u);
        }
        std::sort(given.begin(), given.end());
        EXPECT_EQ(std::adjacent_find(given.begin(), given.end()), given.end()) << header;
    }
}

TEST(IsNumeric, AsciiDigitsOnly) {
    for (const char* yes : {"", "0", "007"}) EXPECT_TRUE(myfuns::isnumeric(yes)) << yes;
    for (const char* no : {"-5", "1.5", " 5", "12a", "\xEF\xBC\x91"})  // full-width one
        EXPECT_FALSE(myfuns::isnumeric(no)) << no;
}

}  // namespace
}  // namespace tabrovia
