/*
 * Joins the window's current values to the statement text builders, and wraps the sheet opener so
 * that each open applies the window's settings.
 */
#include "myfuns.h"

#include "shown_cells.h"
#include "statement_texts.h"

namespace tabrovia {

sheet_opener myfuns::within_settings_range(main_window_values& window, sheet_opener open) {
    // Holds `window` by reference, so the window must outlive the returned opener; `open` is moved
    // in and owned.
    return [&window, open = std::move(open)](const std::string& filename,
                                             const sheet_list& sheets) {
        return shown_cells(open(filename, sheets), window.settings(), window.chk_names());
    };
}

std::string myfuns::get_table() const {
    return create_table_text(window_.sql_table_name(), window_.edit_prefix(), window_.grid(),
                             layout_of(window_.settings()));
}

std::string myfuns::mysql_escap(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    append_escaped(out, s);
    return out;
}

}  // namespace tabrovia
