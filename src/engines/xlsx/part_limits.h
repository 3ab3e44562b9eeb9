#pragma once
// How many inflated bytes a workbook part may claim. Sheets are streamed, so only time grows
// with them; the shared strings are held in memory; the rest is small metadata. A part that
// claims more is refused before any of it is inflated, and none may inflate past its claim.
// What the reader holds while streaming is bounded too, so that a crafted part cannot make
// memory grow with it.

#include <cstddef>
#include <cstdint>

namespace tabrovia::xlsx::part_limits {

inline constexpr std::uint64_t metadata = std::uint64_t{64} << 20;      // rels, workbook, styles
inline constexpr std::uint64_t shared_strings = std::uint64_t{512} << 20;
inline constexpr std::uint64_t sheet = std::uint64_t{16} << 30;

// A cell holds at most 32,767 characters; with escapes and UTF-8 this is a generous bound.
inline constexpr std::size_t cell_text = std::size_t{1} << 20;
// The texts of one row outside the shared strings.
inline constexpr std::size_t row_texts = std::size_t{256} << 20;
// The cells kept from a sheet's first pass; a larger sheet is streamed again instead.
inline constexpr std::size_t cell_store = std::size_t{512} << 20;
// How deep the elements of a part may nest. A worksheet nests about 5 deep; without a bound, a
// small crafted part of millions of nested start tags makes expat's stack of open elements
// grow by gigabytes.
inline constexpr int nesting_depth = 256;
// How many bytes a piece of a large part holds at least when pieces are parsed side by side;
// a few of them are held at a time. With the inflated chunk that runs past its cut, a piece
// then fits in one 2 MiB huge page, the least memory the kernel clears for it.
inline constexpr std::size_t piece_size = std::size_t{3} << 19;
// The merged areas and hidden column spans a sheet's layout keeps, 16 bytes and 8 each: a
// small crafted part that inflates to gigabytes of <mergeCell> or <col> elements would
// otherwise make the layout take memory in proportion. A spreadsheet program writes one <col>
// a column at most, and grows unusable long before a million merged areas.
inline constexpr std::size_t merged_areas = std::size_t{1} << 20;
inline constexpr std::size_t hidden_column_spans = 16384;

}  // namespace tabrovia::xlsx::part_limits
