#include "cli_options.h"

#include <charconv>
#include <string_view>

#include "funcs/whole_number.h"

namespace tabrovia {

const char* usage_text() {
    return "usage: tabrovia-convert [options] WORKBOOK\n"
           "  --list-sheets              print the worksheet names, one a line, and exit\n"
           "  --sheet NAME|N             the worksheet by exact name, else by 1-based position"
           " (default: the first)\n"
           "  --names                    the first row holds the column names\n"
           "  --show-fields              print the field rows, one a line: name TAB type TAB"
           " length; and exit\n"
           "  --detect-types             propose each field's type from the data (before"
           " --field edits)\n"
           "  --field N:NAME:TYPE[:LEN]  edit field row N as the Edit Field dialog would"
           " (repeatable, applied in order)\n"
           "  --table NAME               the table name (default \"New_table\")\n"
           "  --prefix TEXT              the field name prefix (default empty)\n"
           "  -o, --output FILE          write the SQL script to FILE, exactly that path\n"
           "  --host H --port P --user U --database D\n"
           "                             send the statements to that server instead (port"
           " default 3306,\n"
           "                             user root); the password comes from TABROVIA_PASSWORD,"
           " or is\n"
           "                             asked for on the terminal\n"
           "  --empty-null               write empty cells of text fields as NULL, not ''\n"
           "  --quiet                    no progress bar\n"
           "  -h, --help                 print this text and exit\n";
}

namespace {

// N:NAME:TYPE[:LEN]. The parts are split at every colon: no type name holds one, and a colon
// in a field name would be filtered away anyway.
field_edit_option parse_field_edit(std::string_view text) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t colon = text.find(':', start);
        parts.push_back(text.substr(start, colon - start));
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    if (parts.size() < 3 || parts.size() > 4)
        throw usage_error("--field \"" + std::string(text) + "\" is not N:NAME:TYPE[:LEN]");

    field_edit_option edit;
    const std::string_view n = parts[0];
    const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), edit.row);
    if (n.empty() || ec != std::errc() || end != n.data() + n.size() || edit.row < 1)
        throw usage_error("--field \"" + std::string(text) +
                          "\": the field row must be a number from 1 on");
    edit.name = parts[1];
    edit.type = parts[2];
    if (parts.size() == 4) edit.length = std::string(parts[3]);
    return edit;
}

server_options& server_of(cli_options& options) {
    if (!options.server) options.server.emplace();
    return *options.server;
}

}  // namespace

cli_options parse_cli_options(int argc, const char* const argv[]) {
    cli_options options;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (options_end || arg.empty() || arg[0] != '-' || arg == "-") {
            if (!options.workbook.empty())
                throw usage_error("only one workbook may be given (\"" + options.workbook +
                                  "\" and \"" + std::string(arg) + "\")");
            options.workbook = arg;
            if (options.workbook.empty()) throw usage_error("the workbook path is empty");
            continue;
        }
        if (arg == "--") {
            options_end = true;
            continue;
        }

        // --name=value stands for --name value.
        std::string_view name = arg;
        std::optional<std::string_view> inline_value;
        if (const std::size_t eq = arg.find('='); arg.starts_with("--") && eq != arg.npos) {
            name = arg.substr(0, eq);
            inline_value = arg.substr(eq + 1);
        }
        const auto value = [&]() -> std::string {
            if (inline_value) return std::string(*inline_value);
            if (i + 1 >= argc) throw usage_error(std::string(name) + " needs a value");
            return argv[++i];
        };
        const auto flag = [&](bool& target) {
            if (inline_value) throw usage_error(std::string(name) + " takes no value");
            target = true;
        };

        if (name == "--list-sheets") flag(options.list_sheets);
        else if (name == "--names") flag(options.names);
        else if (name == "--show-fields") flag(options.show_fields);
        else if (name == "--detect-types") flag(options.detect_types);
        else if (name == "--empty-null") flag(options.empty_null);
        else if (name == "--quiet") flag(options.quiet);
        else if (name == "-h" || name == "--help") flag(options.help);
        else if (name == "--sheet") options.sheet = value();
        else if (name == "--field") options.field_edits.push_back(parse_field_edit(value()));
        else if (name == "--table") options.table = value();
        else if (name == "--prefix") options.prefix = value();
        else if (name == "-o" || name == "--output") options.output = value();
        else if (name == "--host") server_of(options).host = value();
        else if (name == "--user") server_of(options).user = value();
        else if (name == "--database") server_of(options).database = value();
        else if (name == "--port") {
            // The port text is read as the wizard's Connect reads it.
            const std::string text = value();
            const std::optional<std::int32_t> port = read_whole_number(text);
            if (!port) throw usage_error("''" + text + "'' is not a valid integer value");
            server_of(options).port = *port;
        } else
            throw usage_error("unknown option " + std::string(name));
    }
    if (options.help) return options;

    if (options.workbook.empty()) throw usage_error("no workbook given");
    if (options.server) {
        if (options.server->host.empty())
            throw usage_error("--port, --user and --database go with --host H");
        if (options.server->database.empty()) throw usage_error("--host needs --database");
        if (options.output) throw usage_error("give either --output or --host, not both");
    }
    const bool converts = !options.list_sheets && !options.show_fields;
    if (converts && !options.output && !options.server)
        throw usage_error("give --output FILE or --host H --database D");
    if (options.output && options.output->empty()) throw usage_error("the output path is empty");
    return options;
}

}  // namespace tabrovia
