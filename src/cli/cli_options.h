#pragma once
// The command line of tabrovia-convert: the options stand for the wizard's choices.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engines/mysql/connection_options.h"
#include "funcs/export_settings.h"

namespace tabrovia {

// A command line that can't be understood; main prints the message and a pointer to --help
// and exits with status 2.
class usage_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One --field N:NAME:TYPE[:LEN]: what the user would type into the Edit Field dialog.
struct field_edit_option {
    int row = 0;  // field row, counted from 1
    std::string name;
    std::string type;
    std::optional<std::string> length;  // typed only when given, even when given empty
};

// -pSECRET's password: one copy, shared by the copies of the options, wiped once the
// connection has used it and again when the last copy goes.
using given_password = std::shared_ptr<std::string>;
given_password keep_given_password(const std::string& text);

// What is not given stays empty (port 0): the [client] group of the user's option files
// fills it in, else the client library's defaults (root for the user).
struct server_options {
    std::string host;
    int port = 0;
    std::string user;
    std::string database;
    // -p: the password is asked for on the terminal before connecting; -pSECRET gives it.
    bool ask_password = false;
    given_password password;
    connection_options connection;
};

struct cli_options {
    // A table of each of several worksheets.
    bool several_sheets() const { return all_sheets || sheets.size() > 1; }

    // The workbook converted; the first of `workbooks` as given.
    std::string workbook;
    // Every WORKBOOK given, in order: with more than one, each gives its tables, or all go
    // into the table of --into.
    std::vector<std::string> workbooks;
    // Every chosen sheet of every workbook into this one table.
    std::optional<std::string> into;
    // A column of this name added after the fields, holding each row's workbook and sheet.
    std::optional<std::string> source_column;
    bool list_sheets = false;
    // Each by exact name, else by 1-based position; none for the first, more than one for a
    // table of each.
    std::vector<std::string> sheets;
    bool all_sheets = false;  // a table of every worksheet
    bool names = false;
    bool show_fields = false;
    bool detect_types = false;  // propose each field's type from the data
    std::vector<field_edit_option> field_edits;
    std::string table = "New_table";
    std::string prefix;
    // Put before each sheet's table name with several sheets: "t_" makes sheet "2011" t_2011.
    std::string table_prefix;
    std::optional<std::string> output;     // the dump file
    std::optional<server_options> server;  // send to a server instead
    export_settings run;  // rows per INSERT, an existing table, empty cells as NULL
    // Print the fields and this many rows as they would be written, and write nothing.
    std::optional<int> preview_rows;
    bool quiet = false;
    // Lines on standard error saying how the run goes: the way the rows went and why.
    bool verbose = false;
    bool help = false;
    bool version = false;
};

// Reads argv[1..argc-1], options and the workbook in any order; getopt_long may reorder argv.
// Throws usage_error.
cli_options parse_cli_options(int argc, char* argv[]);

// The text printed for --help.
const char* usage_text();

}  // namespace tabrovia
