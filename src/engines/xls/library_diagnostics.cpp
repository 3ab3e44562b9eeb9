#include "library_diagnostics.h"

#include "gsf_library.h"

namespace tabrovia::xls {

namespace {

// libgsf's compound-file reader logs as "libgsf:msole"; the library's other parts as
// "libgsf", or without a domain.
constexpr const char* library_domains[] = {"libgsf:msole", "libgsf", nullptr};

// A message longer than this is cut: it comes from a library reading a hostile file.
constexpr std::size_t longest_kept = 200;

}  // namespace

library_diagnostics::library_diagnostics(const gsf_library& gsf) : gsf_(gsf) {
    const auto levels = static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING |
                                                    G_LOG_LEVEL_MESSAGE);
    for (const char* domain : library_domains)
        handlers_.emplace_back(domain, gsf_.log_set_handler(domain, levels, &keep, this));
}

library_diagnostics::~library_diagnostics() {
    for (const auto& [domain, id] : handlers_) gsf_.log_remove_handler(domain, id);
}

void library_diagnostics::keep(const gchar*, GLogLevelFlags, const gchar* message,
                               gpointer self) {
    auto* kept = static_cast<library_diagnostics*>(self);
    if (kept->first_.empty() && message)
        kept->first_ = std::string(message).substr(0, longest_kept);
}

std::string library_diagnostics::told() const {
    return first_.empty() ? std::string() : " (libgsf: " + first_ + ")";
}

}  // namespace tabrovia::xls
