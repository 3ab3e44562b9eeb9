#include "xml_stream.h"

#include <expat.h>

#include <stdexcept>
#include <string>

#include "../cell_address.h"
#include "../sheet_error.h"
#include "part_limits.h"

namespace tabrovia::xlsx {

// One pass over the name, called for every element: the names are short, so a plain loop
// beats measuring the name and then searching it.
std::string_view xml_local_name(const char* name) {
    const char* local = name;
    const char* p = name;
    for (; *p; ++p)
        if (*p == ':' && local == name) local = p + 1;
    return {local, static_cast<std::size_t>(p - local)};
}

const char* xml_attribute(const char** attributes, std::string_view name) {
    for (; *attributes; attributes += 2)
        if (name == attributes[0]) return attributes[1];
    return nullptr;
}

const char* xml_attribute_local(const char** attributes, std::string_view local) {
    for (; *attributes; attributes += 2)
        if (xml_local_name(attributes[0]) == local) return attributes[1];
    return nullptr;
}

xml_stream::xml_stream(const zip_archive& archive, std::string_view part,
                       std::uint64_t max_size, xml_handler& handler, std::string sheet)
    : source_(archive, part, max_size), handler_(handler), sheet_(std::move(sheet)),
      parser_(XML_ParserCreate(nullptr)), feed_(parser_) {
    if (!parser_) throw std::bad_alloc();
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, on_start, on_end);
    XML_SetCharacterDataHandler(parser_, on_text);
    XML_SetStartDoctypeDeclHandler(parser_, on_doctype);
}

xml_stream::~xml_stream() { XML_ParserFree(parser_); }

// Exceptions must not unwind through expat's C frames: a callback stores what it threw and
// stops the parser, and run() rethrows it once expat has returned.
void xml_stream::fail(std::exception_ptr error) {
    if (!error_) error_ = error;
    XML_StopParser(parser_, XML_FALSE);
}

void xml_stream::on_start(void* self, const char* name, const char** attributes) {
    auto* s = static_cast<xml_stream*>(self);
    try {
        // Stopped here, before expat's stack of open elements grows any further.
        if (++s->depth_ > part_limits::nesting_depth)
            throw std::runtime_error("its elements nest deeper than " +
                                     std::to_string(part_limits::nesting_depth) +
                                     " levels, which no workbook part does");
        s->handler_.start(xml_local_name(name), attributes);
    } catch (...) {
        s->fail(std::current_exception());
    }
}

void xml_stream::on_end(void* self, const char* name) {
    auto* s = static_cast<xml_stream*>(self);
    try {
        --s->depth_;
        s->handler_.end(xml_local_name(name));
    } catch (...) {
        s->fail(std::current_exception());
    }
}

void xml_stream::on_text(void* self, const char* data, int length) {
    auto* s = static_cast<xml_stream*>(self);
    try {
        s->handler_.text(std::string_view(data, static_cast<std::size_t>(length)));
    } catch (...) {
        s->fail(std::current_exception());
    }
}

// Workbook parts never declare a document type; refusing one keeps entity expansion out.
void xml_stream::on_doctype(void* self, const char*, const char*, const char*, int) {
    auto* s = static_cast<xml_stream*>(self);
    s->fail(std::make_exception_ptr(
        std::runtime_error("it declares a document type, which no workbook part has")));
}

void xml_stream::suspend() {
    if (XML_StopParser(parser_, XML_TRUE) == XML_STATUS_OK) suspended_ = true;
}

void xml_stream::throw_error() {
    // The part is parsed while it inflates, and its CRC-32 is known only at its end: damage
    // shows first as bytes that make no sense, and must be told as damage, not as their fault.
    source_.read_to_end();
    std::string fault;
    int row = 0;
    int col = 0;
    if (error_) {
        try {
            std::rethrow_exception(error_);
        } catch (const cell_fault& e) {
            fault = e.what();
            row = e.row;
            col = e.col;
        } catch (const std::runtime_error& e) {
            // Handler messages name the fault; the place is added here.
            fault = e.what();
        }
    } else {
        fault = "is not well-formed XML (line " +
                std::to_string(XML_GetCurrentLineNumber(parser_)) + ", column " +
                std::to_string(XML_GetCurrentColumnNumber(parser_)) +
                "): " + XML_ErrorString(XML_GetErrorCode(parser_));
    }
    // A user knows a worksheet by its name, not by the path of its part in the archive.
    if (!sheet_.empty())
        throw sheet_error(source_.archive_path(), sheet_, row, col,
                          error_ ? fault : "it " + fault);
    const std::string where = "\"" + source_.archive_path() + "\", part " + source_.name() +
                              " of the workbook";
    if (!error_) throw std::runtime_error(where + " " + fault);
    if (row > 0) fault = "cell " + cell_address(row, col) + " " + fault;
    throw std::runtime_error(where + ": " + fault);
}

bool xml_stream::finish(int status) {
    if (status == XML_STATUS_ERROR || error_) throw_error();
    if (status == XML_STATUS_SUSPENDED) return true;
    return false;
}

bool xml_stream::run() {
    if (suspended_) {
        suspended_ = false;
        if (finish(XML_ResumeParser(parser_))) return true;
        if (final_fed_) return false;
    } else if (final_fed_) {
        return false;
    }
    for (;;) {
        const std::string_view chunk = source_.next();
        final_fed_ = chunk.empty();
        // XML_Parse keeps what it has not parsed yet: a suspended parse resumes on its own copy
        // after the chunk has gone back to the inflating thread.
        if (finish(feed_.parse(chunk, final_fed_))) return true;
        if (final_fed_) return false;
    }
}

}  // namespace tabrovia::xlsx
