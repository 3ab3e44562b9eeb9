/*
 * Pairs each worksheet name with its visibility by position and turns the pair into one line of
 * text, in the workbook's own order.
 */
#include "sheet_listing.h"

namespace tabrovia {

std::vector<std::string> sheet_listing(const workbook& book) {
    const std::vector<std::string>& names = book.worksheet_names();
    const std::vector<sheet_visibility> states = book.worksheet_visibility();
    std::vector<std::string> lines;
    lines.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The visibility list may be shorter than the names; a sheet without an entry counts as
        // visible.
        const sheet_visibility state = i < states.size() ? states[i] : sheet_visibility::visible;
        lines.push_back(names[i] + (state == sheet_visibility::hidden        ? "\thidden"
                                    : state == sheet_visibility::very_hidden ? "\tvery hidden"
                                                                             : ""));
    }
    return lines;
}

}  // namespace tabrovia
