#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "compiled_locales.h"
#include "funcs/locale_format.h"

namespace tabrovia {
namespace {

// user_default() is built once per process, so each environment is tried in a child process
// that exits with 0 when the locale it built is the expected one.
void expect_user_default(const char* lc_all, const char* lc_numeric, const char* lc_time,
                         const char* lang, const char* separator, const char* time_pattern) {
    auto set = [](const char* variable, const char* value) {
        if (value)
            setenv(variable, value, 1);
        else
            unsetenv(variable);
    };
    EXPECT_EXIT(
        {
            set("LC_ALL", lc_all);
            set("LC_NUMERIC", lc_numeric);
            set("LC_TIME", lc_time);
            set("LANG", lang);
            const locale_format& f = locale_format::user_default();
            std::fprintf(stderr, "[%s] [%s]", f.decimal_separator.c_str(), f.time_pattern.c_str());
            std::exit(f.decimal_separator == separator && f.time_pattern == time_pattern ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(UserDefaultLocale, LcAllThenEachCategoryThenLang) {
    const compiled_locales locales({"fr_FR.UTF-8", "en_IN.UTF-8"});
    if (!locales.ready()) GTEST_SKIP() << "localedef or its sources missing";
    const char* fr = "fr_FR.UTF-8";
    const char* in = "en_IN.UTF-8";
    expect_user_default(fr, in, in, in, ",", "%H:%M:%S");
    expect_user_default(nullptr, fr, in, "C", ",", "%I:%M:%S %p");
    expect_user_default(nullptr, nullptr, fr, in, ".", "%H:%M:%S");
    expect_user_default("", "", nullptr, fr, ",", "%H:%M:%S");  // empty counts as unset
    expect_user_default(nullptr, nullptr, nullptr, nullptr, ".", "%H:%M:%S");
}

}  // namespace
}  // namespace tabrovia
