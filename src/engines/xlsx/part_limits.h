#pragma once
// How many inflated bytes a workbook part may claim. Sheets are streamed, so only time grows
// with them; the shared strings are held in memory; the rest is small metadata. A part that
// claims more is refused before any of it is inflated, and none may inflate past its claim.

#include <cstdint>

namespace tabrovia::part_limits {

inline constexpr std::uint64_t metadata = std::uint64_t{64} << 20;      // rels, workbook, styles
inline constexpr std::uint64_t shared_strings = std::uint64_t{1} << 30;
inline constexpr std::uint64_t sheet = std::uint64_t{16} << 30;

}  // namespace tabrovia::part_limits
