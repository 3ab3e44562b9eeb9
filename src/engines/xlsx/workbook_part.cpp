#include "workbook_part.h"

#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "part_limits.h"
#include "relationships.h"
#include "xml_stream.h"

namespace tabrovia::xlsx {

namespace {

struct sheet_reference {
    std::string name;
    std::string relationship_id;
    sheet_visibility visibility = sheet_visibility::visible;
};

// ECMA-376 18.18.68 ST_SheetState: "visible" (the default), "hidden", "veryHidden".
sheet_visibility visibility_of(const char* state) {
    if (!state) return sheet_visibility::visible;
    const std::string_view s(state);
    if (s == "hidden") return sheet_visibility::hidden;
    if (s == "veryHidden") return sheet_visibility::very_hidden;
    return sheet_visibility::visible;
}

class workbook_handler : public xml_handler {
public:
    std::vector<sheet_reference> sheets;
    bool date1904 = false;

    void start(std::string_view name, const char** attributes) override {
        ++depth_;
        // Only the workbook's own workbookPr counts: Excel 2010 and later repeat the element
        // (x14:workbookPr, x15:workbookPr) deeper inside extLst without the date1904 flag.
        if (depth_ == 2 && name == "workbookPr") {
            const char* flag = xml_attribute(attributes, "date1904");
            date1904 = flag && (std::string_view(flag) == "1" || std::string_view(flag) == "true");
        } else if (depth_ == 2 && name == "sheets") {
            in_sheets_ = true;
        } else if (depth_ == 3 && in_sheets_ && name == "sheet") {
            const char* sheet_name = xml_attribute(attributes, "name");
            const char* id = xml_attribute_local(attributes, "id");
            if (!sheet_name || !id)
                throw std::runtime_error("a sheet entry lacks its name or relationship id");
            sheets.push_back({sheet_name, id, visibility_of(xml_attribute(attributes, "state"))});
        }
    }
    void end(std::string_view name) override {
        if (depth_ == 2 && name == "sheets") in_sheets_ = false;
        --depth_;
    }

private:
    int depth_ = 0;
    bool in_sheets_ = false;
};

std::string find_workbook_part(const zip_archive& archive) {
    for (const auto& r : read_relationships(archive, ""))
        if (relationship_is(r, "officeDocument") && archive.contains(r.target)) return r.target;
    // A package without a usable root relationship may still hold the usual part.
    if (archive.contains("xl/workbook.xml")) return "xl/workbook.xml";
    throw std::runtime_error("\"" + archive.path() +
                             "\" is a zip archive but not an Excel workbook: it holds no "
                             "workbook part");
}

}  // namespace

workbook_parts read_workbook_parts(const zip_archive& archive) {
    const std::string workbook = find_workbook_part(archive);
    workbook_handler handler;
    xml_stream(archive, workbook, part_limits::metadata, handler).run_to_end();

    workbook_parts parts;
    parts.dates = handler.date1904 ? date_system::d1904 : date_system::d1900;
    const auto relationships = read_relationships(archive, workbook);
    for (const auto& r : relationships) {
        if (relationship_is(r, "sharedStrings") && parts.shared_strings.empty())
            parts.shared_strings = r.target;
        else if (relationship_is(r, "styles") && parts.styles.empty())
            parts.styles = r.target;
    }
    // Looked up by id: a workbook may list hundreds of thousands of sheets, and matching each
    // against every relationship would take time growing with the square of their number.
    // Of relationships sharing an id, the last counts.
    std::unordered_map<std::string_view, const relationship*> by_id;
    by_id.reserve(relationships.size());
    for (const auto& r : relationships) by_id[r.id] = &r;
    for (const auto& sheet : handler.sheets) {
        const auto it = by_id.find(sheet.relationship_id);
        const relationship* found = it == by_id.end() ? nullptr : it->second;
        if (!found)
            throw std::runtime_error("\"" + archive.path() + "\": sheet \"" + sheet.name +
                                     "\" has no part in the workbook's relationships");
        // Chart sheets, dialog sheets and Excel 4 macro sheets are not worksheets.
        if (!relationship_is(*found, "worksheet")) continue;
        parts.sheet_names.push_back(sheet.name);
        parts.sheet_parts.push_back(found->target);
        parts.sheet_states.push_back(sheet.visibility);
    }
    return parts;
}

}  // namespace tabrovia::xlsx
