/*
 * Turns the command line into one cli_options value, or throws usage_error with a message for the
 * user. parse_cli_options runs getopt_long over argv and hands values that need checking to small
 * parsers, each of which names its option in its message. Rules that join several options wait
 * until all words are read, since options may come in any order. Any option that goes through
 * server_of creates the server part, and its presence then decides between a script and a server.
 * Passwords get special care on the way: copies are guarded, and the text in argv is overwritten.
 */
#include "cli_options.h"

#include <getopt.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "command_line_mask.h"
#include "engines/mysql/option_files.h"
#include "engines/mysql/secret_wipe.h"
#include "funcs/chosen_locale.h"
#include "funcs/keyed_load.h"
#include "funcs/whole_number.h"

namespace tabrovia {

// One literal, so the pointer stays valid for the whole run and nobody frees it. Defaults are
// repeated here as text: the 10 of --preview is returned by preview_rows and the 3306 of --port is
// set in parse_cli_options, so a change there needs one here. A new option needs its row in
// long_options, its case in the switch and its line here.
const char* usage_text() {
    // Grouped as the options are used: what to read, the table, the script, the server, the run.
    return "usage: tabrovia-convert [OPTION]... WORKBOOK...\n"
           "Turns one worksheet of an .xls or .xlsx WORKBOOK (- for standard input) into a\n"
           "MySQL table: an SQL script, or the table made straight on a server.\n"
           "\n"
           "Input:\n"
           "      --list-sheets          print the worksheet names, one a line, and exit\n"
           "      --sheet NAME|N         the worksheet by name or number (again: several)\n"
           "      --all-sheets           a table of every sheet, named from the sheet\n"
           "      --range REF            the table's cells: B4:E104, B4:E or B4\n"
           "      --names                the first row holds the column names\n"
           "      --merged fill          fill merged areas; --skip-hidden: nothing hidden\n"
           "Table:\n"
           "      --table NAME           the table name (default \"new_table\")\n"
           "      --into TABLE           every sheet of every workbook into this one table\n"
           "      --source-column NAME   add NAME, holding each row's workbook and sheet\n"
           "      --prefix TEXT          the field name prefix (default empty)\n"
           "      --name-letters WHAT    letters in names: ascii (default), unicode, latin\n"
           "      --table-prefix TEXT    before each sheet's table name (several sheets)\n"
           "      --detect-types         propose each field's type from the data\n"
           "      --field N:NAME:TYPE[:LEN]  field row N's name, type and length; TYPE is\n"
           "        VARCHAR TINYINT TEXT DATE SMALLINT MEDIUMINT INT BIGINT FLOAT DOUBLE\n"
           "        DECIMAL DATETIME TIMESTAMP TIME YEAR CHAR TINYTEXT MEDIUMTEXT LONGTEXT\n"
           "      --show-fields          print the field rows (name, type, length) and exit\n"
           "      --if-exists WHAT       fail (default), replace, append, truncate, upsert,\n"
           "                             update, insert-new (--key COL,...; --skip-field N)\n"
           "      --engine NAME          the table's engine (ENGINE=NAME)\n"
           "      --primary-key FIELD    make that field (unique values) the PRIMARY KEY\n"
           "      --id-column NAME       add NAME first, a numbered key the server fills in\n"
           "Output:\n"
           "  -o, --output FILE          write the SQL script to FILE; - is standard output\n"
           "      --rows-per-insert N    N rows to an INSERT; 1000 makes a script load fast\n"
           "      --empty-null           empty cells of text fields as NULL, not ''\n"
           "      --locale NAME          numbers and dates in text fields as locale NAME\n"
           "                             does (C: 5692.04); default: the environment's\n"
           "      --preview [N]          print the fields and N rows (default 10), no more\n"
           "Server (instead of --output):\n"
           "      --host HOST            the server's host (no short form: -h is help)\n"
           "  -P, --port PORT            its TCP port (default 3306)\n"
           "  -S, --socket PATH          a local server by its Unix socket\n"
           "  -u, --user USER            the user (default root)\n"
           "  -p, --password[=SECRET]    ask for the password; -pSECRET gives it (unsafe)\n"
           "  -D, --database NAME        the database that gets the table\n"
           "      --ssl-mode MODE        DISABLED, PREFERRED (default), REQUIRED,\n"
           "                             VERIFY_CA or VERIFY_IDENTITY\n"
           "      --ssl-ca, --ssl-cert, --ssl-key FILE\n"
           "                             the server's CA; the client's certificate and key\n"
           "      --timeout SECONDS      give up on a server silent this long (default 120)\n"
           "      --enable-cleartext-plugin  a clear-text password, over required TLS only\n"
           "      --load-method WAY      auto (default), load-data, bulk or insert\n"
           "      --defaults-file FILE   read this option file alone; --no-defaults: none\n"
           "      --defaults-extra-file FILE  read this option file as well\n"
           "  Unset options come from the [client] group of the option files; the password\n"
           "  from -p, TABROVIA_PASSWORD, the option files, MYSQL_PWD, else the terminal.\n"
           "Run:\n"
           "      --no-check             let the server judge the values: no check first\n"
           "      --error-cells WHAT     an error cell (#N/A, ...): fail (default) or null\n"
           "      --formulas-without-value WHAT  a formula without its value: fail or null\n"
           "      --atomic               all or nothing: a failed run changes no table\n"
           "  -q, --quiet                no progress bar and no closing line\n"
           "  -v, --verbose              say which way the rows go and why, and each commit\n"
           "  -h, --help; -V, --version  print this text, or the version, and exit\n"
           "Long options may be shortened to any unambiguous prefix.\n"
           "\n"
           "Examples:\n"
           "  tabrovia-convert --names --table orders -o orders.sql orders.xlsx\n"
           "  tabrovia-convert --list-sheets budget.xls\n"
           "  tabrovia-convert --names -u shop -p -D shop --if-exists replace orders.xlsx\n"
           "\n"
           "Exit status: 0 done, 1 failed, 2 a wrong command line, 128+N ended by signal N.\n";
}

namespace {

// N:NAME:TYPE[:LEN]. The parts are split at every colon: no type name holds one, and a colon
// in a field name would be filtered away anyway.
field_edit_option parse_field_edit(std::string_view text) {
    // The parts are views into `text` and live only as long as it does. "2:price:DECIMAL:10,2"
    // gives four of them: 2, price, DECIMAL and "10,2".
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t colon = text.find(':', start);
        // At the last part colon is npos, and the length npos - start is cut by substr to what is
        // left. A colon at the very end therefore still adds a part, an empty one.
        parts.push_back(text.substr(start, colon - start));
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    // Name and type must be there as parts, but their content is not judged here; only the row
    // number is.
    if (parts.size() < 3 || parts.size() > 4)
        throw usage_error("--field \"" + std::string(text) + "\" is not N:NAME:TYPE[:LEN]");

    field_edit_option edit;
    const std::string_view n = parts[0];
    // from_chars takes neither blanks nor a plus sign and reports a number too large for an int
    // through ec. It stops at the first character that is no digit, so "2x" is caught by comparing
    // `end` with the end of the part.
    const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), edit.row);
    if (n.empty() || ec != std::errc() || end != n.data() + n.size() || edit.row < 1)
        throw usage_error("--field \"" + std::string(text) +
                          "\": the field row must be a number from 1 on");
    edit.name = parts[1];
    edit.type = parts[2];
    // Without a fourth part the length stays unset, which differs from "1:a:INT:", where it is set
    // to an empty text.
    if (parts.size() == 4) edit.length = std::string(parts[3]);
    return edit;
}

// The port text is read as the wizard's Connect reads it, and must name a TCP port.
int parse_port(const std::string& text) {
    // Two different messages: text that is no number is told apart from a number outside the
    // range. As 0 is refused, a port of 0 in the options can later stand for one not given.
    const std::optional<std::int32_t> port = read_whole_number(text);
    if (!port) throw usage_error("''" + text + "'' is not a valid integer value");
    if (*port < 1 || *port > 65535)
        throw usage_error("--port " + text + " is not a port: it must lie from 1 to 65535");
    return *port;
}

// Goes through here even for options that seem minor, such as --ssl-ca or --timeout: the first of
// them creates the server part, and from then on the final checks demand a database and refuse
// --output. Code that only wants to look must test options.server instead.
server_options& server_of(cli_options& options) {
    if (!options.server) options.server.emplace();
    return *options.server;
}

// A whole number from `low` to `high`, read as the port is.
int bounded_number(const std::string& option, const std::string& text, int low, int high) {
    // Both ends are allowed. Text that is no number and a number outside the range get the same
    // message, with the option's name as the caller spells it.
    const std::optional<std::int32_t> n = read_whole_number(text);
    if (!n || *n < low || *n > high)
        throw usage_error(option + " takes a number from " + std::to_string(low) + " to " +
                          std::to_string(high) + ", not \"" + text + "\"");
    return *n;
}

// Serves --error-cells and --formulas-without-value, which take the same two words; `option` is
// there for the message alone.
error_cells parse_error_cells(const std::string& option, const std::string& text) {
    if (text == "fail") return error_cells::fail;
    if (text == "null") return error_cells::null;
    throw usage_error(option + " takes null or fail, not \"" + text + "\"");
}

// "a,b": the key's column names.
std::vector<std::string> parse_key_columns(const std::string& text) {
    std::vector<std::string> columns = key_columns(text);
    // No name at all is refused here, since an empty key means later on that --key was not given.
    if (columns.empty())
        throw usage_error("--key takes column names between commas, not \"" + text + "\"");
    return columns;
}

// The words are compared exactly, so "Replace" is refused. A new mode needs its word here, in the
// message below and in the usage text.
if_exists parse_if_exists(const std::string& text) {
    if (text == "fail") return if_exists::fail;
    if (text == "replace") return if_exists::replace;
    if (text == "append") return if_exists::append;
    if (text == "truncate") return if_exists::truncate;
    if (text == "upsert") return if_exists::upsert;
    if (text == "update") return if_exists::update;
    if (text == "insert-new") return if_exists::insert_new;
    throw usage_error("--if-exists takes fail, replace, append, truncate, upsert, update or "
                      "insert-new, not \"" + text + "\"");
}

// Adds the option's name to the parser's message and turns its exception into a usage_error, so
// that a bad range is reported like any other mistake on the command line.
sheet_range parse_range_option(const std::string& text) {
    try {
        return parse_sheet_range(text);
    } catch (const std::invalid_argument& e) {
        throw usage_error(std::string("--range ") + e.what());
    }
}

// "--preview", "--preview=N" or "--preview N": a whole number after it is its own, taken
// from argv as getopt_long leaves it for optional values only after '='.
int preview_rows(const char* value, int argc, char* argv[]) {
    // The next word is taken only when it is all digits: in "--preview 5 book.xlsx" the 5 is the
    // count, in "--preview book.xlsx" the word stays a workbook. Moving optind past it is what
    // keeps getopt_long from handing the 5 back as a workbook. The test for an empty word is
    // needed because an empty text holds no non-digit either.
    if (!value && optind < argc && *argv[optind] != '\0' &&
        std::string_view(argv[optind]).find_first_not_of("0123456789") == std::string_view::npos)
        value = argv[optind++];
    // Neither form of the count was given. "--preview=" is different: its value is an empty text,
    // which bounded_number then judges.
    if (!value) return 10;
    return bounded_number("--preview", value, 1, 1000000);
}

ssl_mode parse_ssl_mode_option(const std::string& text) {
    // Has no value until parse_ssl_mode reports success; on failure the throw comes before anyone
    // reads it.
    ssl_mode mode;
    if (!parse_ssl_mode(text, mode))
        throw usage_error("--ssl-mode takes DISABLED, PREFERRED, REQUIRED, VERIFY_CA or "
                          "VERIFY_IDENTITY, not \"" + text + "\"");
    return mode;
}

// Long options without a short form are told apart by values past any character.
enum long_only : int {
    // Starts at 256 because the short options return their character, which is below that. The
    // others count up from here, so a new one may stand anywhere in the list.
    opt_list_sheets = 256,
    opt_sheet,
    opt_names,
    opt_show_fields,
    opt_detect_types,
    opt_field,
    opt_table,
    opt_prefix,
    opt_host,
    opt_ssl_mode,
    opt_ssl_ca,
    opt_ssl_cert,
    opt_ssl_key,
    opt_enable_cleartext_plugin,
    opt_timeout,
    opt_defaults_file,
    opt_defaults_extra_file,
    opt_no_defaults,
    opt_rows_per_insert,
    opt_if_exists,
    opt_empty_null,
    opt_no_check,
    opt_error_cells,
    opt_all_sheets,
    opt_range,
    opt_preview,
    opt_engine,
    opt_primary_key,
    opt_id_column,
    opt_atomic,
    opt_formulas_without_value,
    opt_locale,
    opt_name_letters,
    opt_table_prefix,
    opt_into,
    opt_source_column,
    opt_load_method,
    opt_skip_field,
    opt_key,
    opt_merged,
    opt_skip_hidden,
};

// With a null third field getopt_long returns the fourth, the value the switch tests. Options with
// a short form give its letter, so both spellings reach the same case. The row of nulls ends the
// table for getopt_long and for the loops below that walk it by name. With optional_argument a
// value counts only when joined by '=', which is why preview_rows looks at the next word itself.
constexpr option long_options[] = {
    {"list-sheets", no_argument, nullptr, opt_list_sheets},
    {"sheet", required_argument, nullptr, opt_sheet},
    {"names", no_argument, nullptr, opt_names},
    {"show-fields", no_argument, nullptr, opt_show_fields},
    {"detect-types", no_argument, nullptr, opt_detect_types},
    {"field", required_argument, nullptr, opt_field},
    {"table", required_argument, nullptr, opt_table},
    {"prefix", required_argument, nullptr, opt_prefix},
    {"output", required_argument, nullptr, 'o'},
    {"host", required_argument, nullptr, opt_host},
    {"port", required_argument, nullptr, 'P'},
    {"user", required_argument, nullptr, 'u'},
    {"password", optional_argument, nullptr, 'p'},
    {"database", required_argument, nullptr, 'D'},
    {"socket", required_argument, nullptr, 'S'},
    {"ssl-mode", required_argument, nullptr, opt_ssl_mode},
    {"ssl-ca", required_argument, nullptr, opt_ssl_ca},
    {"ssl-cert", required_argument, nullptr, opt_ssl_cert},
    {"ssl-key", required_argument, nullptr, opt_ssl_key},
    {"enable-cleartext-plugin", no_argument, nullptr, opt_enable_cleartext_plugin},
    {"timeout", required_argument, nullptr, opt_timeout},
    {"defaults-file", required_argument, nullptr, opt_defaults_file},
    {"defaults-extra-file", required_argument, nullptr, opt_defaults_extra_file},
    {"no-defaults", no_argument, nullptr, opt_no_defaults},
    {"rows-per-insert", required_argument, nullptr, opt_rows_per_insert},
    {"if-exists", required_argument, nullptr, opt_if_exists},
    {"empty-null", no_argument, nullptr, opt_empty_null},
    {"no-check", no_argument, nullptr, opt_no_check},
    {"error-cells", required_argument, nullptr, opt_error_cells},
    {"all-sheets", no_argument, nullptr, opt_all_sheets},
    {"range", required_argument, nullptr, opt_range},
    {"preview", optional_argument, nullptr, opt_preview},
    {"engine", required_argument, nullptr, opt_engine},
    {"primary-key", required_argument, nullptr, opt_primary_key},
    {"id-column", required_argument, nullptr, opt_id_column},
    {"atomic", no_argument, nullptr, opt_atomic},
    {"formulas-without-value", required_argument, nullptr, opt_formulas_without_value},
    {"locale", required_argument, nullptr, opt_locale},
    {"name-letters", required_argument, nullptr, opt_name_letters},
    {"table-prefix", required_argument, nullptr, opt_table_prefix},
    {"into", required_argument, nullptr, opt_into},
    {"source-column", required_argument, nullptr, opt_source_column},
    {"load-method", required_argument, nullptr, opt_load_method},
    {"skip-field", required_argument, nullptr, opt_skip_field},
    {"key", required_argument, nullptr, opt_key},
    {"merged", required_argument, nullptr, opt_merged},
    {"skip-hidden", no_argument, nullptr, opt_skip_hidden},
    {"quiet", no_argument, nullptr, 'q'},
    {"verbose", no_argument, nullptr, 'v'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// Leading ':' makes a missing value come back as ':' instead of '?', and nothing is printed
// by getopt itself: the messages are ours. The server's letters are those of the mariadb
// client, -p taking its password only when attached (-pSECRET), and -h is help as there.
constexpr const char* short_options = ":o:qvhVu:p::P:S:D:";

// The name of the option whose value is `val`, as the user knows it.
std::string option_name(int val) {
    // The long name is preferred even if the user typed the letter: a bare -o at the end is
    // reported as --output. The letter alone is used for a value that has no row.
    for (const option* o = long_options; o->name; ++o)
        if (o->val == val) return std::string("--") + o->name;
    return std::string("-") + static_cast<char>(val);
}

bool is_option_value(int val) {
    // 0 is what getopt_long leaves in optopt for a long name that is unknown or ambiguous.
    if (val == 0) return false;
    for (const option* o = long_options; o->name; ++o)
        if (o->val == val) return true;
    return false;
}

// What went wrong with an argument that getopt_long refused: a short option unknown (`val` is
// its character), or a long option `arg` unknown, ambiguous, or given a value it does not
// take (`val` is then 0, or the option's own value).
std::string refused_option(std::string_view arg, int val) {
    // A short option is settled here, before `arg` is looked at. That matters because letters can
    // be grouped: in -qx, optind may not have moved past the word yet, and `arg` would be another
    // one.
    if (val != 0 && !is_option_value(val))
        return std::string("unknown option -") + static_cast<char>(val);
    // Cuts the two dashes and a value after '='. Without '=' the length wraps to a huge number and
    // substr takes the rest.
    const std::string_view name = arg.substr(2, arg.find('=') - 2);
    // The name was recognised, so the complaint can only be its value, as in --names=1.
    if (val != 0) return option_name(val) + " takes no value";
    // getopt_long does not say whether the name was unknown or ambiguous, so its prefix search is
    // done again: --ssl finds --ssl-mode, --ssl-ca, --ssl-cert and --ssl-key, while a name that
    // starts no option finds nothing.
    std::vector<const option*> matches;
    for (const option* o = long_options; o->name; ++o)
        if (std::string_view(o->name).starts_with(name)) matches.push_back(o);
    if (matches.empty()) return "unknown option --" + std::string(name);
    std::string text = "ambiguous option --" + std::string(name) + " (could be";
    for (const option* o : matches) text += std::string(" --") + o->name;
    return text + ")";
}

// The mariadb client's habits that mean something else here, found among the words that are
// not options (`words`): "-p SECRET" (the password apart from -p, which would be taken as the
// workbook and shown in messages) and "-h HOST" (-h is help). A word after -p is a workbook
// when such a file exists.
void mistaken_words(const cli_options& options, char* const* words, int count,
                    const char* after_p, const char* after_h) {
    // Pointers are compared, not texts: getopt_long reorders the words in argv but each keeps its
    // address, so only the very word that followed -p or -h counts, not another with the same
    // text. A null pointer matches none.
    bool p_word = false, h_word = false;
    for (int i = 0; i < count; ++i) {
        p_word = p_word || words[i] == after_p;
        h_word = h_word || words[i] == after_h;
    }
    // The message leaves the word out, as it may be the password.
    if (p_word && std::string_view(after_p) != "-" && ::access(after_p, F_OK) != 0)
        throw usage_error("-p takes its password joined (-pSECRET) or asks for it");
    // "-h book.xlsx" on its own still prints the help. With a further word or a server option, as
    // in "-h db1 -u shop book.xlsx", the user meant a host and would otherwise get only the usage
    // text.
    if (h_word && (count > 1 || options.server))
        throw usage_error("-h is help: did you mean --host " + std::string(after_h) + "?");
}

// database= in the option files stands for -D, as the mariadb client takes it.
std::string option_files_database(connection_options files) {
    // `files` is a copy, so this switch does not reach the caller's settings.
    files.read_option_files = true;
    try {
        client_option_values values = read_client_options(option_files_to_read(files));
        // The files may hold a password too, though only the database is wanted here. The guard
        // covers it on both ways out, the return and an exception.
        const wiped_at_exit password{values["password"]};
        const auto database = values.find("database");
        // An empty result means that no file names a database; the caller then asks for -D.
        return database == values.end() ? std::string() : database->second;
    } catch (const std::runtime_error& e) {
        // A file that can't be used counts as a mistake in the command line that led to it.
        throw usage_error(e.what());
    }
}

}  // namespace

given_password keep_given_password(const std::string& text) {
    // The new string belongs to the returned given_password, whose deleter overwrites the
    // characters before the memory goes back; a plain delete would leave them readable in the
    // heap. The caller's `text` is not touched and must be wiped by the caller.
    return given_password(new std::string(text), [](std::string* secret) {
        wipe_secret(*secret);
        delete secret;
    });
}

// Changes argv: getopt_long moves the words that are not options to the end, and a joined password
// is overwritten, so callers must not rely on argv afterwards. Of an option given twice the last
// value usually counts, while --sheet, --field and --skip-field collect theirs in order. Values
// are judged as they are read, so a bad one is reported even when --help stands on the same line.
cli_options parse_cli_options(int argc, char* argv[]) {
    cli_options options;
    // The option files are chosen apart from the server: they matter only once one is named.
    connection_options files;
    bool no_defaults = false;
    // getopt_long keeps its place in globals: start it afresh (0 also resets its inner state).
    optind = 0;
    opterr = 0;
    // Remembered apart from options.table, so that the checks below need not guess from its text
    // whether --table was given.
    bool table_given = false;
    // Both point into argv and stay null unless a plain word follows -p or -h; mistaken_words
    // judges them once the loop is done.
    const char* word_after_p = nullptr;
    const char* word_after_h = nullptr;
    // -pSECRET's text in argv, masked once getopt_long no longer reads argv.
    char* secret_at = nullptr;
    for (;;) {
        const int c = getopt_long(argc, argv, short_options, long_options, nullptr);
        if (c == -1) break;
        // No value and an empty value look the same in this copy. Where the difference counts, for
        // -p and --preview, optarg itself is tested.
        std::string value = optarg ? optarg : "";
        // Guards every option's value, since that of -p is a secret. Declared after `value`, it is
        // destroyed first, while the string still exists, and that happens on a throw as well.
        const wiped_at_exit value_wiped{value};
        switch (c) {
        case opt_list_sheets: options.list_sheets = true; break;
        case opt_names: options.names = true; break;
        case opt_show_fields: options.show_fields = true; break;
        case opt_detect_types: options.detect_types = true; break;
        case opt_empty_null: options.run.empty_null = true; break;
        case opt_no_check: options.run.check_values = false; break;
        case opt_error_cells: options.run.errors = parse_error_cells("--error-cells", value); break;
        case opt_name_letters:
            if (const std::optional<name_letters> letters = name_letters_named(value))
                options.run.names = *letters;
            else
                throw usage_error("--name-letters takes ascii, unicode or latin, not \"" + value +
                                  "\"");
            break;
        case opt_table_prefix: options.table_prefix = value; break;
        case opt_merged:
            // "keep" is today's way, named so that a script can say it.
            if (value != "fill" && value != "keep")
                throw usage_error("--merged takes fill or keep, not \"" + value + "\"");
            // Assigned both ways, so a later "--merged keep" takes back an earlier "--merged
            // fill".
            options.run.fill_merged = value == "fill";
            break;
        case opt_skip_hidden: options.run.skip_hidden = true; break;
        case opt_locale:
            if (!locale_installed(value))
                throw usage_error("--locale " + value +
                                  " is not installed here (locale -a lists those that are)");
            options.run.locale = value;
            break;
        case opt_formulas_without_value:
            options.run.formulas = parse_error_cells("--formulas-without-value", value);
            break;
        case 'q': options.quiet = true; break;
        case 'v': options.verbose = true; break;
        case 'h':
            options.help = true;
            // Only a bare -h counts, not --help or a group such as -qh, because only -h is the
            // other client's way to name a host.
            if (std::string_view(argv[optind - 1]) == "-h" && optind < argc && argv[optind][0] != '-')
                word_after_h = argv[optind];
            break;
        case 'V': options.version = true; break;
        case opt_all_sheets: options.all_sheets = true; break;
        case opt_sheet: options.sheets.push_back(value); break;
        case opt_range: options.run.range = parse_range_option(value); break;
        // Gets optarg rather than `value`, as it must see whether a value was there, and may move
        // optind on by one word.
        case opt_preview: options.preview_rows = preview_rows(optarg, argc, argv); break;
        case opt_field: options.field_edits.push_back(parse_field_edit(value)); break;
        case opt_table:
            options.table = value;
            table_given = true;
            break;
        case opt_prefix: options.prefix = value; break;
        case 'o': options.output = value; break;
        case opt_host: server_of(options).host = value; break;
        case 'u': server_of(options).user = value; break;
        case 'D': server_of(options).database = value; break;
        case 'P': server_of(options).port = parse_port(value); break;
        case 'S': server_of(options).connection.socket = value; break;
        case 'p':
            // The word after a bare -p may be a password given with a space, mistaken for
            // the workbook: judged once every word is read, without showing it.
            if (!optarg && optind < argc && argv[optind][0] != '-') word_after_p = argv[optind];
            // "--password=" arrives here with an empty text, not a null pointer: it sets an empty
            // password and asks for nothing. Only -p or --password alone asks.
            if (optarg) {
                server_of(options).password = keep_given_password(value);
                // As the mariadb client does: the secret no longer shows in ps and /proc.
                for (char* at = optarg; *at; ++at) *at = 'x';
                // The word keeps its length for now: getopt_long may still read through it, and
                // the strlen below needs its end where it was.
                secret_at = optarg;
            } else {
                server_of(options).ask_password = true;
            }
            break;
        case opt_defaults_file: files.defaults_file = value; break;
        case opt_defaults_extra_file: files.defaults_extra_file = value; break;
        case opt_no_defaults: no_defaults = true; break;
        case opt_ssl_mode: server_of(options).connection.ssl = parse_ssl_mode_option(value); break;
        case opt_ssl_ca: server_of(options).connection.ssl_ca = value; break;
        case opt_ssl_cert: server_of(options).connection.ssl_cert = value; break;
        case opt_ssl_key: server_of(options).connection.ssl_key = value; break;
        case opt_enable_cleartext_plugin:
            server_of(options).connection.cleartext_allowed = true;
            break;
        case opt_timeout:
            // At most 24 * 3600 = 86400 seconds, a day, and at least 1, so the cast to unsigned
            // never meets a negative number.
            server_of(options).connection.timeout_seconds =
                static_cast<unsigned>(bounded_number("--timeout", value, 1, 24 * 3600));
            break;
        case opt_rows_per_insert:
            options.run.rows_per_insert = bounded_number("--rows-per-insert", value, 1, 1000000);
            break;
        case opt_if_exists: options.run.existing_table = parse_if_exists(value); break;
        case opt_engine:
            // The name stands in the CREATE TABLE as it is: only a plain name may.
            if (value.empty() || value.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                         "abcdefghijklmnopqrstuvwxyz0123456789_") !=
                                     std::string::npos)
                throw usage_error("--engine takes an engine's name: letters, digits and _ only");
            options.run.engine = value;
            break;
        case opt_primary_key: options.run.primary_key = value; break;
        case opt_id_column: options.run.id_column = value; break;
        case opt_atomic: options.run.atomic = true; break;
        case opt_into: options.into = value; break;
        case opt_source_column:
            if (value.empty()) throw usage_error("--source-column needs a column name");
            options.source_column = value;
            break;
        case opt_load_method:
            // Writes the method straight into the options; the final checks read it to set
            // local_infile.
            if (!parse_load_method(value, options.run.load))
                throw usage_error("--load-method takes auto, load-data, bulk or insert, not \"" +
                                  value + "\"");
            break;
        case opt_skip_field:
            options.run.skip_fields.push_back(bounded_number("--skip-field", value, 1, 16384));
            break;
        case opt_key: options.run.key = parse_key_columns(value); break;
        // optopt holds the value of the option that lacks its argument, a letter or a long_only
        // number; option_name turns either into the long name.
        case ':': throw usage_error(option_name(optopt) + " needs a value");
        // Reached for '?'. An option listed in long_options but without a case above would end
        // here as well and be reported as refused.
        default: throw usage_error(refused_option(argv[optind - 1], optopt));
        }
    }
    // Must come before the workbooks are taken, or a password typed after "-p " would be kept as a
    // path and shown in messages. It also has to see the words before argv is masked.
    mistaken_words(options, argv + optind, argc - optind, word_after_p, word_after_h);
    // By now getopt_long has moved all words that are not options behind optind, in the order they
    // were typed.
    for (int i = optind; i < argc; ++i) {
        const std::string path = argv[i];
        if (path.empty()) throw usage_error("the workbook path is empty");
        // Standard input is read once.
        if (path == "-" && std::find(options.workbooks.begin(), options.workbooks.end(), path) !=
                               options.workbooks.end())
            throw usage_error("standard input (-) can be given only once");
        options.workbooks.push_back(path);
    }
    // The first one is kept on its own as well. Empty paths were refused above, so an empty
    // `workbook` below can only mean that none was given.
    if (!options.workbooks.empty()) options.workbook = options.workbooks.front();
    // Not even the length of the x's is left to see.
    if (secret_at) mask_secret_argument(argc, argv, secret_at, std::strlen(secret_at));
    // Leaves before the checks for a workbook and a target, so that --help and --version work
    // alone. It comes after the masking, so a password on the same line is hidden all the same.
    if (options.help || options.version) return options;

    if (options.workbook.empty()) throw usage_error("no workbook given");
    // An option file named on the command line names the server: no --host is needed.
    if (!options.output && !(files.defaults_file.empty() && files.defaults_extra_file.empty()))
        server_of(options);
    // Order matters here: the database may come from the option files, so the conflicts among the
    // options that choose those files are settled first, then the files are read, and only then is
    // a missing database an error. With --output an option file does not create the server part,
    // so none of this runs for it.
    if (options.server) {
        if (options.output) throw usage_error("give either --output or --host, not both");
        if (!options.server->host.empty() && !options.server->connection.socket.empty())
            throw usage_error("give either --host or --socket, not both");
        if (no_defaults && !(files.defaults_file.empty() && files.defaults_extra_file.empty()))
            throw usage_error("--no-defaults reads no option file: give it without "
                              "--defaults-file and --defaults-extra-file");
        if (!files.defaults_file.empty() && !files.defaults_extra_file.empty())
            throw usage_error("give either --defaults-file or --defaults-extra-file, not both");
        // The command line wins: with -D given, the files are not read at this point. With
        // --no-defaults they are not read at all, so -D is then required.
        if (options.server->database.empty() && !no_defaults)
            options.server->database = option_files_database(files);
        if (options.server->database.empty())
            throw usage_error("the server options need --database D (or database= in the "
                              "[client] group of an option file)");
        // Either one alone is fine, and so is neither: the password may still come from the other
        // sources that the usage text lists.
        if (options.server->ask_password && options.server->password)
            throw usage_error("give either -p (ask) or -pSECRET, not both");
        // The command line's server is reached as given; the option files fill in the rest.
        connection_options& connection = options.server->connection;
        // Announced only where the run may stream its rows that way.
        connection.local_infile = options.run.load == load_method::automatic ||
                                  options.run.load == load_method::load_data;
        // From here on the file choice is part of the connection, so the later connect reads the
        // same files that were searched for the database.
        connection.read_option_files = !no_defaults;
        connection.defaults_file = files.defaults_file;
        connection.defaults_extra_file = files.defaults_extra_file;
        if (no_defaults) {
            // What the option files would have filled in: the MySQL tools' defaults, but root;
            // MYSQL_TCP_PORT, when set, gives the port as the client library takes it.
            const char* env_port = std::getenv("MYSQL_TCP_PORT");
            // A port of 0 means that -P was not given. With MYSQL_TCP_PORT set it stays 0, since
            // filling in 3306 would override the variable; set but empty counts as not set.
            if (options.server->port == 0 && !(env_port && *env_port)) options.server->port = 3306;
            // An empty -u is treated like none.
            if (options.server->user.empty()) options.server->user = "root";
        }
    }
    // One target table for everything leaves --table without a meaning, but lets --field through
    // for several workbooks, as their fields are then those of one table.
    if (options.into) {
        if (table_given) throw usage_error("give either --into or --table, not both");
        if (options.into->empty()) throw usage_error("--into needs a table name");
    } else if (options.workbooks.size() > 1) {
        if (table_given)
            throw usage_error("--table names one table: with several workbooks each table is "
                              "named from its workbook, or --into TABLE takes them all");
        if (!options.field_edits.empty())
            throw usage_error("--field edits the fields of one table: with several workbooks "
                              "give it with --into TABLE");
    }
    // Tested apart from the number of workbooks, as a single workbook can give several tables too.
    // With --into they all share one table, so --field is allowed again.
    if (options.several_sheets()) {
        if (table_given)
            throw usage_error("--table names one table: with several sheets each table is named "
                              "from its sheet");
        if (!options.field_edits.empty() && !options.into)
            throw usage_error("--field edits the fields of one sheet: it can't be given with "
                              "several sheets");
        if (options.all_sheets && !options.sheets.empty())
            throw usage_error("give either --all-sheets or --sheet, not both");
    } else if (!options.table_prefix.empty()) {
        throw usage_error("--table-prefix names the tables of several sheets: give --table for one");
    }
    // Listing sheets, showing fields and a preview only print, so they need neither --output nor a
    // server; the next two checks apply to real conversions alone.
    const bool converts = !options.list_sheets && !options.show_fields && !options.preview_rows;
    // With a server the key may be left out, since the table's own keys can be asked for. A script
    // is written without one, so the columns must be named.
    if (converts && options.output && keyed_mode(options.run.existing_table) &&
        options.run.key.empty())
        throw usage_error("a script that keeps a table in step by key needs --key COL: there "
                          "is no server to ask for the table's keys");
    if (converts && !options.output && !options.server)
        throw usage_error("give --output FILE or --host H --database D");
    // Checked for the printing modes too: an empty -o is a mistake whatever the run does.
    if (options.output && options.output->empty()) throw usage_error("the output path is empty");
    return options;
}

}  // namespace tabrovia
