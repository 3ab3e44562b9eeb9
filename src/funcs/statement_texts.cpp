#include "statement_texts.h"

#include "myfuns.h"

namespace tabrovia {
namespace {

// A backquoted MySQL identifier holds a backquote as two; names that passed spchar_filter
// hold none, but a name from elsewhere must not end the quoting early.
void append_quoted_name(std::string& out, std::string_view name) {
    out += '`';
    for (const char c : name) {
        if (c == '`') out += '`';
        out += c;
    }
    out += '`';
}

bool takes_length(const std::string& type) {
    return type == "VARCHAR" || type == "CHAR" || type == "INT";
}

}  // namespace

std::string create_table_text(const std::string& table, const std::string& prefix,
                              const FieldGrid& grid) {
    // Tested on the raw text: a prefix of blanks is not empty and filters to nothing.
    const std::string filtered_prefix = prefix.empty() ? "" : myfuns::spchar_filter(prefix);

    std::string out = " CREATE TABLE ";
    append_quoted_name(out, table);
    out += " (  ";
    bool first = true;
    for (const field_row& row : grid.rows) {
        if (!first) out += " , ";
        first = false;
        out += ' ';
        append_quoted_name(out, myfuns::valid_start(row.name) ? filtered_prefix + row.name
                                                              : row.name);
        out += "  ";
        out += row.type;
        // "INT()" is refused by the server: without a Length the type stands alone.
        if (takes_length(row.type) && !row.length.empty()) {
            out += '(';
            out += row.length;
            out += ") ";
        } else {
            out += ' ';
        }
    }
    // utf8mb4: the three-byte utf8 refuses or mangles characters outside the BMP (emoji).
    out += " ) ENGINE=MyISAM DEFAULT CHARSET=utf8mb4;";
    return out;
}

void begin_insert(std::string& out, const std::string& table) {
    // Backquoted like the CREATE TABLE, so a table named after a keyword takes its rows.
    out.assign("insert into ");
    append_quoted_name(out, table);
    out += " values(";
}

void append_insert_value(std::string& out, std::string_view cell_text, bool first) {
    if (!first) out += ',';
    out += '\'';
    append_escaped(out, cell_text);
    out += '\'';
}

void end_insert(std::string& out) { out += " );"; }

void append_escaped(std::string& out, std::string_view s) {
    // Runs without a special character are copied whole; most cells hold none.
    std::size_t run = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c != '\\' && c != '\'' && c != '\0') continue;
        out.append(s.data() + run, i - run);
        out += '\\';
        // A raw NUL makes the script unreadable to the mysql client; \0 is its escape.
        out += c == '\0' ? '0' : c;
        run = i + 1;
    }
    out.append(s.data() + run, s.size() - run);
}

}  // namespace tabrovia
