/*
 * Walks over the values of an INSERT by their quotes, backslashes and commas, without checking
 * what they hold.
 */
#include "insert_values.h"

#include <algorithm>

namespace tabrovia {

std::size_t insert_value_end(std::string_view values, std::size_t at) {
    if (at < values.size() && values[at] == '\'') {
        for (std::size_t i = at + 1; i < values.size(); ++i) {
            if (values[i] == '\\') {
                // Steps over the escaped character, so that its quote does not end the text:
                // 'a\'b',5 from 0 gives 6, the comma.
                ++i;
            } else if (values[i] == '\'') {
                return i + 1;
            }
        }
        return values.size();
    }
    return std::min(values.find(',', at), values.size());
}

void append_unquoted(std::string& out, std::string_view literal) {
    // Needs both quotes present: a shorter literal would make the length wrap around.
    const std::string_view inner = literal.substr(1, literal.size() - 2);
    for (std::size_t i = 0; i < inner.size(); ++i) {
        char c = inner[i];
        if (c == '\\' && i + 1 < inner.size()) {
            // append_escaped writes NUL as \0 and CR as \r; a backslash and a quote stand
            // for themselves.
            c = inner[++i];
            if (c == '0') c = '\0';
            else if (c == 'r') c = '\r';
        }
        out += c;
    }
}

}  // namespace tabrovia
