#pragma once
// Texts stored end to end in one buffer and found by their number: the shared-string table
// and a sheet's own texts, without one allocation per text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "biff_records.h"

namespace tabrovia::xls {

class string_pool {
public:
    // The buffer the next text is appended to; finish() closes it and gives its number.
    std::string& building() { return chars_; }

    std::uint32_t finish() {
        if (chars_.size() > UINT32_MAX) throw biff_error("the texts of the workbook exceed 4 GB");
        ends_.push_back(static_cast<std::uint32_t>(chars_.size()));
        return static_cast<std::uint32_t>(ends_.size() - 1);
    }

    // Bytes appended to building() since the last finish().
    std::size_t building_size() const { return chars_.size() - (ends_.empty() ? 0 : ends_.back()); }

    std::size_t size() const { return ends_.size(); }

    std::string_view operator[](std::uint32_t index) const {
        const std::uint32_t begin = index == 0 ? 0 : ends_[index - 1];
        return std::string_view(chars_).substr(begin, ends_[index] - begin);
    }

private:
    std::string chars_;
    std::vector<std::uint32_t> ends_;
};

}  // namespace tabrovia::xls
