/*
 * Tries a locale name by making that locale, and picks the locale_format for a run.
 */
#include "chosen_locale.h"

#include <locale.h>

namespace tabrovia {

bool locale_installed(const std::string& name) {
    if (name == "C" || name == "POSIX" || name.starts_with("C.")) return true;
    // The new locale is made apart and freed, so the program's current one stays unchanged.
    const locale_t loc = newlocale(LC_NUMERIC_MASK | LC_TIME_MASK, name.c_str(), nullptr);
    if (!loc) return false;
    freelocale(loc);
    return true;
}

locale_format locale_of(const export_settings& settings) {
    if (settings.locale.empty()) return locale_format::user_default();
    return locale_format::from_name(settings.locale);
}

}  // namespace tabrovia
