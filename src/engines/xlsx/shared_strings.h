#pragma once
// The shared-string table of a workbook, held in one character buffer: cells of type "s"
// refer to its items by index. A large table is read in pieces side by side (see
// part_pieces.h), else in one stream.
//
// The buffer is taken for as many characters as the part's XML bytes, which no text
// outgrows, and is filled as it is read: each piece writes its items where its own XML
// starts, so that pieces read side by side write in place, and the items are then moved
// down behind those before them. Memory is only taken as the characters fill it.

#include <cstdint>
#include <memory>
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
    std::string_view chars() const { return {chars_.get(), size_}; }

    // Item `index`, which the caller has checked against size().
    std::string_view operator[](std::size_t index) const {
        const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
        return chars().substr(begin, ends_[index] - begin);
    }

private:
    struct release {
        std::size_t capacity;
        void operator()(char* chars) const { huge_page_allocator<char>().deallocate(chars, capacity); }
    };

    // False when the part can't be cut after all; the table then holds a part of the items.
    bool read_in_pieces(const zip_archive& archive, const std::string& part, std::size_t piece_size);

    std::unique_ptr<char[], release> chars_;
    std::size_t size_ = 0;
    huge_page_vector<std::uint32_t> ends_;  // the part's cap keeps the characters below 4 GiB
};

}  // namespace tabrovia::xlsx
