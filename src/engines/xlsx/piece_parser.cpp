#include "piece_parser.h"

#include <expat.h>
#include <strings.h>

#include <new>
#include <stdexcept>

#include "part_limits.h"

namespace tabrovia::xlsx {

namespace {

constexpr std::size_t max_tracked_depth = 64;

}  // namespace

piece_parser::piece_parser(piece_handler& handler, std::string_view item, bool track_names)
    : handler_(handler), item_(item), parser_(XML_ParserCreate(nullptr)), feed_(parser_),
      track_names_(track_names) {
    if (!parser_) throw std::bad_alloc();
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, on_start, on_end);
    XML_SetCharacterDataHandler(parser_, on_text);
    XML_SetStartDoctypeDeclHandler(parser_, on_doctype);
    XML_SetXmlDeclHandler(parser_, on_declaration);
}

piece_parser::~piece_parser() { XML_ParserFree(parser_); }

void piece_parser::enclose(const std::vector<std::string>& elements) {
    std::string tags;
    for (const std::string& name : elements) tags += '<' + name + '>';
    prefix_ = tags.size();
    feed(tags, false);
    enclosing_depth_ = depth_;
}

// Once stopped, expat may still report an event or two (the end of an empty element);
// they lie past the stop and are not the piece's.
void piece_parser::on_start(void* self, const char* name, const char** attributes) {
    auto* p = static_cast<piece_parser*>(self);
    if (p->stopped_ || p->failed_) return;
    try {
        const std::string_view local = xml_local_name(name);
        if (local == p->item_ && p->handler_.between_items()) {
            const auto at = static_cast<std::uint64_t>(XML_GetCurrentByteIndex(p->parser_));
            if (at >= p->prefix_ && at - p->prefix_ >= p->stop_from_) {
                p->stopped_ = true;
                p->item_offset_ = at - p->prefix_;
                p->item_depth_ = p->depth_;
                p->item_name_ = name;
                XML_StopParser(p->parser_, XML_FALSE);
                return;
            }
        }
        // Too deep a part is left to the plain reading, which refuses it.
        if (++p->depth_ > part_limits::nesting_depth)
            throw std::runtime_error("the elements nest too deep");
        if (p->track_names_) {
            // Items lie a level or two down in every workbook part; deeper ones are left to
            // the plain reading, and the names kept stay few.
            if (p->names_.size() >= max_tracked_depth)
                throw std::runtime_error("the items lie too deep to cut the part");
            p->names_.emplace_back(name);
        }
        p->handler_.start(local, attributes);
    } catch (...) {
        p->failed_ = true;
        XML_StopParser(p->parser_, XML_FALSE);
    }
}

void piece_parser::on_end(void* self, const char* name) {
    auto* p = static_cast<piece_parser*>(self);
    if (p->stopped_ || p->failed_) return;
    try {
        --p->depth_;
        if (p->track_names_) p->names_.pop_back();
        p->handler_.end(xml_local_name(name));
    } catch (...) {
        p->failed_ = true;
        XML_StopParser(p->parser_, XML_FALSE);
    }
}

void piece_parser::on_text(void* self, const char* data, int length) {
    auto* p = static_cast<piece_parser*>(self);
    if (p->stopped_ || p->failed_) return;
    try {
        p->handler_.text(std::string_view(data, static_cast<std::size_t>(length)));
    } catch (...) {
        p->failed_ = true;
        XML_StopParser(p->parser_, XML_FALSE);
    }
}

void piece_parser::on_doctype(void* self, const char*, const char*, const char*, int) {
    auto* p = static_cast<piece_parser*>(self);
    p->failed_ = true;
    XML_StopParser(p->parser_, XML_FALSE);
}

// Pieces are found by searching the bytes for item tags, which only works in UTF-8.
void piece_parser::on_declaration(void* self, const char*, const char* encoding, int) {
    auto* p = static_cast<piece_parser*>(self);
    if (encoding && strcasecmp(encoding, "UTF-8") != 0) {
        p->failed_ = true;
        XML_StopParser(p->parser_, XML_FALSE);
    }
}

bool piece_parser::feed(std::string_view bytes, bool last) {
    const int status = feed_.parse(bytes, last);
    if (failed_) throw std::runtime_error("the piece can't be read on its own");
    if (stopped_) return true;
    if (status != XML_STATUS_OK)
        throw std::runtime_error(XML_ErrorString(XML_GetErrorCode(parser_)));
    return false;
}

}  // namespace tabrovia::xlsx
