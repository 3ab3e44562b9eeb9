#pragma once
// The shared-string table of a workbook, held in one character buffer: cells of type "s"
// refer to its items by index. A large table is read in pieces side by side (see
// part_pieces.h), else in one stream.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "../huge_pages.h"
#include "part_limits.h"
#include "zip_archive.h"

namespace tabrovia::xlsx {

class shared_strings {
public:
    shared_strings() = default;
    // Reads the table from `part`; an empty part name gives an empty table. Pieces hold at
    // least `piece_size` bytes.
    shared_strings(const zip_archive& archive, const std::string& part,
                   std::size_t piece_size = part_limits::piece_size);

    std::size_t size() const { return ends_.size(); }

    // The characters of every item, one after the other.
    std::string_view chars() const { return chars_; }

    // Item `index`, which the caller has checked against size().
    std::string_view operator[](std::size_t index) const {
        const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
        return std::string_view(chars_).substr(begin, ends_[index] - begin);
    }

private:
    // False when the part can't be cut after all; the table then holds a part of the items.
    bool read_in_pieces(const zip_archive& archive, const std::string& part, std::size_t piece_size);

    huge_page_string chars_;
    huge_page_vector<std::uint32_t> ends_;  // the part's cap keeps the characters below 4 GiB
};

}  // namespace tabrovia::xlsx
