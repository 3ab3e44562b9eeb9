#include "myfuns.h"

#include "statement_texts.h"

namespace tabrovia {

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
