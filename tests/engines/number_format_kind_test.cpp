#include "engines/number_format_kind.h"

#include <gtest/gtest.h>

namespace tabrovia {
namespace {

struct format_case {
    int id;
    const char* code;
    cell_kind kind;
};

TEST(number_format_kind, tells_dates_currency_and_numbers) {
    const format_case cases[] = {
        {0, "", cell_kind::number},          // General
        {10, "", cell_kind::number},         // 0.00%
        {11, "", cell_kind::number},         // scientific
        {49, "", cell_kind::number},         // text "@"
        {14, "", cell_kind::date},           // mm-dd-yy
        {21, "", cell_kind::date},           // h:mm:ss
        {46, "", cell_kind::date},           // [h]:mm:ss
        {30, "", cell_kind::date},           // locale date id without a code
        {57, "", cell_kind::date},
        {5, "", cell_kind::currency},        // currency ids without a code
        {44, "", cell_kind::currency},
        {41, "", cell_kind::number},         // accounting without a symbol
        {164, "yyyy-mm-dd", cell_kind::date},
        {164, "[$-409]mmmm d, yyyy", cell_kind::date},
        {164, "[h]", cell_kind::date},
        {164, "[ss]", cell_kind::date},
        {164, "\"days\" 0", cell_kind::number},       // letters inside quotes don't count
        {164, "0\\d", cell_kind::number},             // nor escaped ones
        {164, "[Red]0.00", cell_kind::number},        // nor bracketed sections
        {164, "[$-409]0.00", cell_kind::number},      // a locale tag is no currency
        {164, "[$USD-409]#,##0.00", cell_kind::currency},
        {164, "#,##0.00 [$\u20AC-1]", cell_kind::currency},
        {164, "\u00A3#,##0", cell_kind::currency},
        {164, "\"$\"#,##0.00", cell_kind::currency},
        {164, "0.00%", cell_kind::number},
        {164, "# ?/?", cell_kind::number},
        {164, "General", cell_kind::number},
        {5, "0.00", cell_kind::number},               // the file's own code decides
        {14, "0", cell_kind::number},
    };
    for (const auto& c : cases)
        EXPECT_EQ(number_format_kind(c.id, c.code), c.kind) << c.id << " \"" << c.code << '"';
}

// Elapsed time runs past a day; a time of day does not.
TEST(number_format_kind, tells_elapsed_time_from_a_time_of_day) {
    const struct {
        int id;
        const char* code;
        bool elapsed;
    } cases[] = {
        {46, "", true},  // [h]:mm:ss
        {21, "", false},  // h:mm:ss
        {45, "", false},  // mm:ss
        {164, "[h]:mm", true},
        {164, "[MM]:ss", true},
        {164, "[s].00", true},
        {164, "[Red][h]:mm:ss", true},
        {164, "\"[h]\" h:mm", false},  // quoted
        {164, "[hm]:ss", false},
        {164, "[$-409]h:mm AM/PM", false},
        {46, "h:mm", false},  // the file's own code decides
    };
    for (const auto& c : cases)
        EXPECT_EQ(shows_elapsed_time(c.id, c.code), c.elapsed) << c.id << " \"" << c.code << '"';
}

}  // namespace
}  // namespace tabrovia
