#include "xml_stream.h"

#include <expat.h>

#include <stdexcept>
#include <string>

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
                       std::uint64_t max_size, xml_handler& handler)
    : source_(archive, part, max_size), handler_(handler), parser_(XML_ParserCreate(nullptr)) {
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
        s->handler_.start(xml_local_name(name), attributes);
    } catch (...) {
        s->fail(std::current_exception());
    }
}

void xml_stream::on_end(void* self, const char* name) {
    auto* s = static_cast<xml_stream*>(self);
    try {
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
    const std::string where = "part " + source_.name() + " of the workbook";
    if (error_) {
        try {
            std::rethrow_exception(error_);
        } catch (const std::runtime_error& e) {
            // Handler messages name the fault; the file and part are added here.
            throw std::runtime_error("\"" + source_.archive_path() + "\", " + where + ": " + e.what());
        }
    }
    throw std::runtime_error("\"" + source_.archive_path() + "\", " + where +
                             " is not well-formed XML (line " +
                             std::to_string(XML_GetCurrentLineNumber(parser_)) + ", column " +
                             std::to_string(XML_GetCurrentColumnNumber(parser_)) +
                             "): " + XML_ErrorString(XML_GetErrorCode(parser_)));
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
        if (finish(XML_Parse(parser_, chunk.data(), static_cast<int>(chunk.size()), final_fed_)))
            return true;
        if (final_fed_) return false;
    }
}

}  // namespace tabrovia::xlsx
