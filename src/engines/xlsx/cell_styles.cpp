/*
 * Reads the styles part in one pass, then works out the kind of each cell format. The handler
 * gathers the file's format codes and the format id of each xf; they are joined only after the
 * whole part is read, so the order of the two lists does not matter.
 */
#include "cell_styles.h"

#include <charconv>
#include <map>
#include <string_view>

#include "../number_format_kind.h"
#include "part_limits.h"
#include "xml_stream.h"

namespace tabrovia::xlsx {

namespace {

// Gives 0 when the attribute is missing or does not begin with a number.
int format_id(const char* text) {
    int id = 0;
    if (text) {
        const std::string_view s(text);
        std::from_chars(s.data(), s.data() + s.size(), id);
    }
    return id;
}

class styles_handler : public xml_handler {
public:
    std::map<int, std::string> codes;  // the file's own format codes by id
    std::vector<int> xf_formats;       // numFmtId of each cellXfs entry

    void start(std::string_view name, const char** attributes) override {
        ++depth_;
        // The depth 2 element decides which list is open, so an xf under any parent but cellXfs is
        // not counted.
        if (depth_ == 2) {
            in_formats_ = name == "numFmts";
            in_xfs_ = name == "cellXfs";
        } else if (depth_ == 3 && in_formats_ && name == "numFmt") {
            const char* code = xml_attribute(attributes, "formatCode");
            codes[format_id(xml_attribute(attributes, "numFmtId"))] = code ? code : "";
        } else if (depth_ == 3 && in_xfs_ && name == "xf") {
            // An xf without an id still takes its place, as cells refer to formats by position.
            xf_formats.push_back(format_id(xml_attribute(attributes, "numFmtId")));
        }
    }
    void end(std::string_view) override { --depth_; }

private:
    int depth_ = 0;
    bool in_formats_ = false;
    bool in_xfs_ = false;
};

}  // namespace

cell_styles::cell_styles(const zip_archive& archive, const std::string& part) {
    if (part.empty()) return;
    styles_handler handler;
    xml_stream(archive, part, part_limits::metadata, handler).run_to_end();
    kinds_.reserve(handler.xf_formats.size());
    for (const int id : handler.xf_formats) {
        // An id the file gives no code for is judged with empty text, by its number.
        const auto code = handler.codes.find(id);
        const std::string_view text =
            code == handler.codes.end() ? std::string_view{} : std::string_view(code->second);
        kinds_.push_back(number_format_kind(id, text));
        elapsed_.push_back(kinds_.back() == cell_kind::date && shows_elapsed_time(id, text));
    }
}

}  // namespace tabrovia::xlsx
