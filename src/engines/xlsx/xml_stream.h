#pragma once
// Streaming XML parsing of one zip entry: expat is fed chunk by chunk as the part inflates on
// a thread of its own, so a part is never held in memory whole. Element names reach the handler without
// their namespace prefix: the transitional and the strict OOXML vocabularies share local names,
// and handlers tell same-named elements of extensions apart by where they stand.

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

#include "inflate_ahead.h"
#include "xml_paced_feed.h"
#include "zip_archive.h"

struct XML_ParserStruct;

namespace tabrovia::xlsx {

// What a handler throws for a fault of one cell's content: the message says what is wrong,
// the stream adds where.
class cell_fault : public std::runtime_error {
public:
    cell_fault(int row, int col, const std::string& what)
        : std::runtime_error(what), row(row), col(col) {}
    int row;
    int col;
};

class xml_handler {
public:
    // `attributes` alternates names and values and ends with a null pointer, as expat gives it.
    virtual void start(std::string_view name, const char** attributes) = 0;
    virtual void end(std::string_view name) = 0;
    virtual void text(std::string_view) {}

protected:
    ~xml_handler() = default;
};

// An element or attribute name without its namespace prefix.
std::string_view xml_local_name(const char* name);

// The value of attribute `name` (compared whole, prefix included), or null.
const char* xml_attribute(const char** attributes, std::string_view name);

// The value of the first attribute whose local name is `local` (any or no prefix), or null.
const char* xml_attribute_local(const char** attributes, std::string_view local);

class xml_stream {
public:
    // `sheet`: the name of the worksheet whose part it is, which faults are then told by
    // (as a sheet_error) in place of the part's name.
    xml_stream(const zip_archive& archive, std::string_view part, std::uint64_t max_size,
               xml_handler& handler, std::string sheet = {});
    ~xml_stream();
    xml_stream(const xml_stream&) = delete;
    xml_stream& operator=(const xml_stream&) = delete;

    // Parses until the handler calls suspend() (true) or the part ends (false). Throws on
    // malformed XML and passes on what the handler threw, naming the file and the part (or
    // the sheet, and the cell of a cell_fault).
    bool run();

    // Called from a handler callback: stop after the current event; run() resumes there.
    void suspend();

    // Parses the whole part.
    void run_to_end() {
        while (run()) {
        }
    }

private:
    static void on_start(void* self, const char* name, const char** attributes);
    static void on_end(void* self, const char* name);
    static void on_text(void* self, const char* data, int length);
    static void on_doctype(void* self, const char*, const char*, const char*, int);
    void fail(std::exception_ptr error);
    [[noreturn]] void throw_error();
    bool finish(int status);

    inflate_ahead source_;
    xml_handler& handler_;
    std::string sheet_;
    XML_ParserStruct* parser_ = nullptr;
    xml_paced_feed feed_;
    int depth_ = 0;
    std::exception_ptr error_;
    bool suspended_ = false;
    bool final_fed_ = false;
};

}  // namespace tabrovia::xlsx
