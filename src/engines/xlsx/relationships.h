#pragma once
// Package relationships (the _rels/*.rels parts of Open Packaging Conventions): how a
// workbook finds its parts by relationship instead of by fixed names.

#include <string>
#include <string_view>
#include <vector>

#include "zip_archive.h"

namespace tabrovia::xlsx {

struct relationship {
    std::string id;
    std::string type;    // a URI; transitional and strict URIs end alike ("/worksheet")
    std::string target;  // the part name it points to, resolved against its source part
};

// The internal relationships of `source_part` ("" for the package itself); none when the
// archive holds no relationship part for it.
std::vector<relationship> read_relationships(const zip_archive& archive,
                                             std::string_view source_part);

// Whether `r` is of the kind named by the last segment of its type URI ("worksheet").
bool relationship_is(const relationship& r, std::string_view kind);

// `target` resolved against the folder of `source_part`: "worksheets/sheet1.xml" from
// "xl/workbook.xml" gives "xl/worksheets/sheet1.xml"; a leading "/" is the package root.
std::string resolve_part_name(std::string_view source_part, std::string_view target);

}  // namespace tabrovia::xlsx
