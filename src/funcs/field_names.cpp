#include "field_names.h"

#include <algorithm>
#include <charconv>

#include "../engines/utf8_text.h"
#include "myfuns.h"

namespace tabrovia {
namespace {

// The number a numbered form ends in ("_12"), as std::to_string writes a positive int, or 0
// when `name` has no such end. `base` receives the text before it.
int numbered_suffix(std::string_view name, std::string_view& base) {
    const std::size_t underscore = name.rfind('_');
    if (underscore == std::string_view::npos) return 0;
    const std::string_view digits = name.substr(underscore + 1);
    if (digits.empty() || digits.front() == '0') return 0;
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size()) return 0;
    base = name.substr(0, underscore);
    return number;
}

// The first `count` characters of UTF-8 `text`: a name may hold letters of any script.
std::string first_characters(const std::string& text, std::size_t count) {
    std::size_t end = 0;
    for (std::size_t characters = 0; end < text.size(); ++end)
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && characters++ == count) break;
    return text.substr(0, end);
}

}  // namespace

field_names::field_names(const FieldGrid& grid, std::size_t max_length)
    : max_length_(max_length), rule_(nullptr) {
    for (const field_row& row : grid.rows) add(row.name);
}

int field_names::count(std::string_view base) const {
    const auto it = counts_.find(std::string(base));
    return it == counts_.end() ? 0 : it->second;
}

void field_names::add(const std::string& name) {
    if (name.empty()) return;  // an emptied row holds no name any pass looks for
    rows_of_[name].push_back(rows_++);
    // A row moves on the pass of its own name while that pass has counted none, and the pass
    // of the base it numbers while that pass waits for exactly its number.
    if (count(name) == 0) counts_[name] = 1;
    std::string_view base;
    const int number = numbered_suffix(name, base);
    if (number > 0 && count(base) == number) counts_[std::string(base)] = number + 1;
}

std::string field_names::numbered(const std::string& base, int counter) const {
    const std::string suffix = counter > 0 ? '_' + std::to_string(counter) : std::string();
    return first_characters(base, max_length_ - std::min(suffix.size(), max_length_)) + suffix;
}

std::string field_names::cut_pass(const std::string& base) const {
    // The forms keep no more of the name than its first max_length characters.
    pass& p = cut_passes_[first_characters(base, max_length_)];
    for (;;) {
        const auto rows = rows_of_.find(numbered(base, p.counter));
        if (rows == rows_of_.end()) break;
        const auto next = std::upper_bound(rows->second.begin(), rows->second.end(), p.after);
        if (next == rows->second.end()) break;
        p.after = *next;
        ++p.counter;
    }
    return numbered(base, p.counter);
}

std::string field_names::proposed(const std::string& row_name) const {
    std::string base = rule_ ? rule_->filtered(row_name) : myfuns::spchar_filter(row_name);
    if (base.empty()) base = proposed("column");
    // No pass counts past the rows added: while the longest number it could reach fits
    // beside the whole name, no form is cut and the kept counts answer.
    const std::size_t longest_suffix = 1 + std::to_string(rows_ + 1).size();
    if (max_length_ < longest_suffix || utf8_characters(base) > max_length_ - longest_suffix)
        return cut_pass(base);
    const int counted = count(base);
    return counted > 0 ? base + '_' + std::to_string(counted) : base;
}

}  // namespace tabrovia
