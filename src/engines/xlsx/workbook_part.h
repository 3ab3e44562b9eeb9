#pragma once
// The workbook part of a package: its worksheets in order, where their parts are, the shared
// strings and styles parts, and the date system.

#include <string>
#include <vector>

#include "../cell_value.h"
#include "../sheet_layout.h"
#include "zip_archive.h"

namespace tabrovia::xlsx {

struct workbook_parts {
    std::vector<std::string> sheet_names;  // worksheets only: chart, macro and dialog sheets left out
    std::vector<std::string> sheet_parts;  // the part of each, same order
    std::vector<sheet_visibility> sheet_states;  // same order
    std::string shared_strings;            // empty when the workbook has none
    std::string styles;                    // empty when the workbook has none
    date_system dates = date_system::d1900;
};

// Throws when the archive holds no workbook (an unrelated zip file) or its parts are broken.
workbook_parts read_workbook_parts(const zip_archive& archive);

}  // namespace tabrovia::xlsx
