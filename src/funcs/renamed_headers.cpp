#include "renamed_headers.h"

#include "grouped_number.h"
#include "name_letters.h"

namespace tabrovia {

void renamed_headers::add(const std::string& header, const std::string& name) {
    // An empty header names nothing; one whose name is its text lower-cased, with "_" for its
    // spaces, keeps its letters.
    if (header.find_first_not_of(" \t\r\n") == std::string::npos) return;
    if (name_rule::plain(header) == name) return;
    ++count_;
    if (named_.size() < named_at_most) named_.emplace_back(header, name);
}

std::string renamed_headers::notice() const {
    if (count_ == 0) return {};
    std::string text = grouped(static_cast<long long>(count_)) +
                       (count_ == 1 ? " header renamed: " : " headers renamed: ");
    for (std::size_t i = 0; i < named_.size(); ++i) {
        if (i > 0) text += ", ";
        text += "\"" + named_[i].first + "\" -> " + named_[i].second;
    }
    if (count_ > named_.size()) text += ", ...";
    return text;
}

}  // namespace tabrovia
