#pragma once
// Feeding expat so that one long token costs time linear in its length. expat 2.5 scans an
// unfinished token again from its start on every call to XML_Parse: a comment or an attribute
// value of 128 MB handed over in chunks of 256 KB is scanned 500 times over. When a call
// leaves bytes unparsed, the bytes that follow are held back until there are at least as many
// of them, so that every rescan is paid for by as many new bytes and the whole work stays
// within a few times the part's size.

#include <cstdint>
#include <string>
#include <string_view>

struct XML_ParserStruct;

namespace tabrovia::xlsx {

class xml_paced_feed {
public:
    explicit xml_paced_feed(XML_ParserStruct* parser) : parser_(parser) {}

    // Hands `bytes` to XML_Parse and returns its status, or holds them back and returns
    // XML_STATUS_OK when too few bytes have come since a call that left a token unfinished.
    // `last` hands over everything held. Call it only while the parser is not suspended.
    int parse(std::string_view bytes, bool last);

private:
    XML_ParserStruct* parser_;
    std::string held_;
    std::uint64_t fed_ = 0;  // bytes handed to expat so far
};

}  // namespace tabrovia::xlsx
