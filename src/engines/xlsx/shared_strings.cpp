#include "shared_strings.h"

#include "part_limits.h"
#include "string_item.h"
#include "xml_stream.h"

namespace tabrovia::xlsx {

namespace {

class shared_strings_handler : public xml_handler {
public:
    shared_strings_handler(std::string& chars, std::vector<std::uint32_t>& ends)
        : chars_(chars), ends_(ends) {}

    void start(std::string_view name, const char**) override {
        ++depth_;
        if (depth_ == 2 && name == "si") item_.clear();
        else if (depth_ > 2) item_.start(name);
    }
    void end(std::string_view name) override {
        if (depth_ == 2 && name == "si") {
            item_.append_to(chars_);
            ends_.push_back(static_cast<std::uint32_t>(chars_.size()));
        } else if (depth_ > 2) {
            item_.end(name);
        }
        --depth_;
    }
    void text(std::string_view data) override {
        if (depth_ > 2) item_.text(data);
    }

private:
    std::string& chars_;
    std::vector<std::uint32_t>& ends_;
    string_item item_;
    int depth_ = 0;
};

}  // namespace

shared_strings::shared_strings(const zip_archive& archive, const std::string& part) {
    if (part.empty()) return;
    shared_strings_handler handler(chars_, ends_);
    xml_stream(archive, part, part_limits::shared_strings, handler).run_to_end();
    chars_.shrink_to_fit();
    ends_.shrink_to_fit();
}

}  // namespace tabrovia::xlsx
