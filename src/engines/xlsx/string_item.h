#pragma once
// The text of one string item: a shared string (<si>) or an inline string (<is>). Plain text
// is one <t>; rich text is runs <r><t>..</t></r> joined in order; phonetic runs (<rPh>) are
// reading aids, not part of the text, and are left out.

#include <stdexcept>
#include <string>
#include <string_view>

#include "part_limits.h"
#include "text_escapes.h"

namespace tabrovia::xlsx {

class string_item {
public:
    // Starts a new item; the buffers keep their capacity.
    void clear() {
        raw_.clear();
        in_text_ = false;
        phonetic_depth_ = 0;
    }

    // The events between the item's start and end tags.
    void start(std::string_view name) {
        if (name == "rPh") ++phonetic_depth_;
        else if (name == "t" && phonetic_depth_ == 0) in_text_ = true;
    }
    void end(std::string_view name) {
        if (name == "rPh") --phonetic_depth_;
        else if (name == "t") in_text_ = false;
    }
    void text(std::string_view data) {
        if (!in_text_) return;
        if (raw_.size() + data.size() > part_limits::cell_text)
            throw std::runtime_error("a text runs past the 32,767 characters a cell can hold");
        raw_.append(data);
    }

    // Appends the item's text, escapes decoded, to `out`.
    template <class String>
    void append_to(String& out) const {
        append_unescaped(out, raw_);
    }

private:
    std::string raw_;
    bool in_text_ = false;
    int phonetic_depth_ = 0;
};

}  // namespace tabrovia::xlsx
