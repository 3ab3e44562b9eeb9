#pragma once
// The locale whose forms the numbers and dates under text fields take: the environment's by
// default, or one named for the run, so that the same command gives the same data in cron, on
// another machine or under another user ("C" for the neutral forms: 5692.04, 2020-01-02).

#include <string>

#include "export_settings.h"
#include "locale_format.h"

namespace tabrovia {

// Whether locale `name` can be used: "C", "POSIX" and their variants, or one the system has
// installed.
bool locale_installed(const std::string& name);

// The forms of the run's locale (`settings.locale`), else the user's.
locale_format locale_of(const export_settings& settings);

}  // namespace tabrovia
