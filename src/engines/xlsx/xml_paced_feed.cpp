#include "xml_paced_feed.h"

#include <expat.h>

#include <algorithm>
#include <climits>

namespace tabrovia::xlsx {

namespace {

// XML_Parse takes an int length; a token longer than this fails in expat anyway.
constexpr std::uint64_t max_held = INT_MAX / 2;

}  // namespace

int xml_paced_feed::parse(std::string_view bytes, bool last) {
    // Where the parser stands is the start of the token it could not finish (-1 before any
    // event): what lies behind it is scanned again by the next call.
    const XML_Index at = XML_GetCurrentByteIndex(parser_);
    const std::uint64_t unparsed =
        at < 0 ? 0 : std::min(fed_ - static_cast<std::uint64_t>(at), max_held);
    std::string_view input = bytes;
    if (!held_.empty() || bytes.size() < unparsed) {
        held_.append(bytes);
        if (!last && held_.size() < unparsed) return XML_STATUS_OK;
        input = held_;
    }
    fed_ += input.size();
    const XML_Status status = XML_Parse(parser_, input.data(), static_cast<int>(input.size()),
                                        last ? XML_TRUE : XML_FALSE);
    // expat keeps its own copy of what it has not parsed; holding back is rare and large.
    if (!held_.empty()) std::string().swap(held_);
    return status;
}

}  // namespace tabrovia::xlsx
