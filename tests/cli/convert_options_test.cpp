// tabrovia-convert's command line, through its process: usage errors exit 2 with one line
// naming the fault and a pointer to --help, and touch nothing.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <fstream>

#include "funcs/field_edit.h"
#include "loopback_servers.h"
#include "run_convert.h"
#include "test_workbooks.h"

namespace tabrovia::test {
namespace {

struct usage_case {
    std::vector<std::string> args;
    std::string message;  // expected in standard error
};

TEST(ConvertOptions, UsageErrorsExitTwoWithOneLineAndAPointerToHelp) {
    const std::vector<usage_case> cases = {
        {{}, "no workbook given"},
        {{"-", "a.xlsx", "-", "-o", "x.SQL"}, "standard input (-) can be given only once"},
        {{"a.xlsx", "b.xlsx", "--table", "t", "-o", "x.SQL"}, "--into TABLE takes them all"},
        {{"a.xlsx", "b.xlsx", "--field", "1:x:INT", "-o", "x.SQL"}, "give it with --into TABLE"},
        {{"a.xlsx", "--into", "t", "--table", "t", "-o", "x.SQL"}, "either --into or --table"},
        {{"a.xlsx", "--source-column=", "-o", "x.SQL"}, "--source-column needs a column name"},
        {{"--frobnicate", "a.xlsx"}, "unknown option --frobnicate"},
        {{"-x", "a.xlsx"}, "unknown option -x"},
        {{"-qx", "a.xlsx", "-o", "x.SQL"}, "unknown option -x"},
        {{"--s", "a.xlsx"}, "ambiguous option --s (could be --sheet --show-fields --socket --ssl-mode --ssl-ca --ssl-cert --ssl-key --source-column --skip-field --skip-hidden)"},
        {{"a.xlsx", "-o"}, "--output needs a value"},
        {{"--list-sheets=1", "a.xlsx"}, "--list-sheets takes no value"},
        {{"--qui=1", "a.xlsx", "-o", "x.SQL"}, "--quiet takes no value"},
        {{"a.xlsx", "--table"}, "--table needs a value"},
        {{"--quiet=yes", "a.xlsx", "-o", "x.SQL"}, "--quiet takes no value"},
        {{"a.xlsx"}, "give --output FILE or --host H --database D"},
        {{"a.xlsx", "-o", ""}, "the output path is empty"},
        {{"a.xlsx", "-o", "x.SQL", "--host", "h", "--database", "d"}, "not both"},
        {{"a.xlsx", "--host", "h"}, "need --database D"},
        {{"a.xlsx", "--socket", "/s"}, "need --database D"},
        {{"a.xlsx", "--host", "h", "--socket", "/s", "--database", "d"}, "--host or --socket"},
        {{"a.xlsx", "-o", "x.SQL", "--rows-per-insert", "0"}, "from 1 to 1000000, not \"0\""},
        {{"a.xlsx", "-o", "x.SQL", "--if-exists", "keep"}, "fail, replace, append, truncate"},
        {{"a.xlsx", "--database", "d", "--ssl-mode", "ON"}, "VERIFY_IDENTITY, not \"ON\""},
        {{"a.xlsx", "--database", "d", "--timeout", "0"}, "--timeout takes a number"},
        {{"a.xlsx", "--host", "h", "--database", "d", "--port", "abc"},
         "''abc'' is not a valid integer value"},
        {{"a.xlsx", "--host", "h", "--database", "d", "--port", "3306 "},
         "''3306 '' is not a valid integer value"},
        {{"a.xlsx", "--host", "h", "--database", "d", "--port", "0"}, "from 1 to 65535"},
        {{"a.xlsx", "--host", "h", "--database", "d", "--port", "65536"}, "from 1 to 65535"},
        {{"a.xlsx", "--host", "h", "--database", "d", "--port", "$FFFFFFFF"}, "from 1 to 65535"},
        {{"a.xlsx", "--show-fields", "--field", "1:a"}, "is not N:NAME:TYPE[:LEN]"},
        {{"a.xlsx", "--show-fields", "--field", "1:a:INT:5:6"}, "is not N:NAME:TYPE[:LEN]"},
        {{"a.xlsx", "--show-fields", "--field", "0:a:INT"}, "number from 1 on"},
        {{"a.xlsx", "--show-fields", "--field", "x:a:INT"}, "number from 1 on"},
        // The mariadb client's letters reach the same checks as the long options.
        {{"a.xlsx", "-u", "bob"}, "need --database D"},
        {{"a.xlsx", "-p"}, "need --database D"},
        {{"a.xlsx", "-S", "/s"}, "need --database D"},
        {{"a.xlsx", "-D"}, "--database needs a value"},
        {{"a.xlsx", "-Dd", "-P", "0"}, "from 1 to 65535"},
        {{"a.xlsx", "-D", "d", "-Pabc"}, "''abc'' is not a valid integer value"},
        {{"a.xlsx", "-D", "d", "-o", "x.SQL"}, "not both"},
        {{"a.xlsx", "-D", "d", "--host", "h", "-S", "/s"}, "--host or --socket"},
        {{"a.xlsx", "-D", "d", "-p", "-psecret"}, "-p (ask) or -pSECRET, not both"},
        {{"a.xlsx", "-D", "d", "--no-defaults", "--defaults-file", "f"}, "--no-defaults reads no"},
        {{"a.xlsx", "-D", "d", "--defaults-file", "f", "--defaults-extra-file", "g"},
         "--defaults-file or --defaults-extra-file, not both"},
        {{"a.xlsx", "-D", "d", "--defaults-file"}, "--defaults-file needs a value"},
        {{"a.xlsx", "-D", "d", "--de"}, "ambiguous option --de (could be --detect-types"},
        {{"a.xlsx", "-o", "x.SQL", "--formulas-without-value", "zero"},
         "--formulas-without-value takes null or fail, not \"zero\""},
        // The mariadb client's habits: a password apart from -p, -h for the host.
        {{"-D", "d", "-p", "s3cret", "a.xlsx"},
         "-p takes its password joined (-pSECRET) or asks for it"},
        {{"-D", "d", "-p", "s3cret"}, "-p takes its password joined (-pSECRET) or asks for it"},
        {{"-h", "db1", "-D", "d", "a.xlsx"}, "-h is help: did you mean --host db1?"},
    };
    for (const usage_case& c : cases) {
        const process_result r = run_convert(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        const std::string pointer = "\nTry 'tabrovia-convert --help'.\n";
        EXPECT_TRUE(r.err.starts_with("tabrovia-convert: ")) << r.err;
        EXPECT_TRUE(r.err.ends_with(pointer)) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - pointer.size()) << "one line: " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << c.message;
        EXPECT_EQ(r.err.find("s3cret"), std::string::npos) << "the password shown: " << r.err;
    }
}

// What a newcomer reads first: what it does, the options in their groups, examples, and the
// exit codes, on one screenful of a tall terminal, 80 columns wide.
TEST(ConvertOptions, HelpSaysWhatItDoesInGroupsWithExamplesAndExitCodes) {
    const process_result r = run_convert({"-h"});
    ASSERT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.starts_with("usage: tabrovia-convert [OPTION]... WORKBOOK...\nTurns one "))
        << r.out;
    std::size_t lines = 0, at = 0;
    for (std::size_t end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1) {
        ++lines;
        EXPECT_LT(end - at, 80u) << r.out.substr(at, end - at);
    }
    EXPECT_LT(lines, 70u);
    std::size_t place = 0;
    for (const char* heading : {"\nInput:\n", "\nTable:\n", "\nOutput:\n", "\nServer ", "\nRun:\n",
                                "\nExamples:\n", "\nExit status: 0 done, 1 failed, 2 "}) {
        const std::size_t found = r.out.find(heading, place);
        EXPECT_NE(found, std::string::npos) << heading << " in order";
        if (found != std::string::npos) place = found;
    }
    for (const char* option : {"  -u, --user", "  -p, --password[=SECRET]", "  -P, --port",
                               "  -S, --socket", "  -D, --database", "--defaults-file FILE",
                               "--defaults-extra-file FILE", "--no-defaults", "MYSQL_PWD",
                               "-h is help"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    EXPECT_LT(r.out.find("TABROVIA_PASSWORD"), r.out.find("MYSQL_PWD"));
    // The types --field takes, every one of the list that the check's remedy names.
    const std::size_t types = r.out.find("TYPE is\n");
    for (const std::string_view type : field_type_names)
        EXPECT_NE(r.out.find(" " + std::string(type), types), std::string::npos) << type;
}

// The man page tells every long option the help names.
TEST(ConvertOptions, TheManPageTellsEveryOptionOfTheHelp) {
    const process_result r = run_convert({"--help"});
    ASSERT_EQ(r.status, 0);
    const std::string page = read_file(TABROVIA_MAN_PAGE);
    for (std::size_t at = r.out.find("--"); at != std::string::npos; at = r.out.find("--", at)) {
        std::size_t end = at + 2;
        while (end < r.out.size() && (std::islower(static_cast<unsigned char>(r.out[end])) ||
                                      (r.out[end] == '-' && end > at + 2)))
            ++end;
        std::string roff;
        for (const char c : r.out.substr(at, end - at)) roff += c == '-' ? "\\-" : std::string(1, c);
        EXPECT_NE(page.find(roff), std::string::npos) << r.out.substr(at, end - at);
        at = end;
    }
}

TEST(ConvertOptions, HelpAndVersionPrintToStandardOutputAndSucceed) {
    for (const std::string arg : {"--help", "-h", "--he"}) {
        const process_result r = run_convert({arg});
        EXPECT_EQ(r.status, 0) << arg;
        EXPECT_NE(r.out.find("--field N:NAME:TYPE[:LEN]"), std::string::npos) << arg;
        EXPECT_EQ(r.err, "") << arg;
    }
    for (const std::string arg : {"--version", "-V"}) {
        const process_result r = run_convert({arg});
        EXPECT_EQ(r.status, 0) << arg;
        EXPECT_TRUE(r.out.starts_with("tabrovia-convert " TABROVIA_VERSION "\n")) << r.out;
        // Each as "NAME VERSION".
        for (const char* library : {"libzip ", "expat ", "libgsf ", "MariaDB Connector/C "})
            EXPECT_NE(r.out.find(library), std::string::npos) << library << r.out;
        EXPECT_EQ(r.err, "") << arg;
    }
}

// Short forms, attached values and prefixes of long options reach the same choices.
TEST(ConvertOptions, ShortFormsAndPrefixesAreUnderstood) {
    const temp_dir dir;
    const std::string book = dir.file("book.xlsx");
    write_xlsx(book, {{"Data", {{"ID", "Name"}, {1.0, "a"}}}});
    const std::string out = dir.file("out.SQL");
    // --tab and --nam would be ambiguous: --table-prefix, --name-letters.
    const process_result r = run_convert({"-q", "-o" + out, "--table=t", "--empty", book});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(file_exists(out));
    const process_result fields = run_convert({book, "--show", "--names"});
    EXPECT_EQ(fields.status, 0) << fields.err;
    EXPECT_NE(fields.out.find("\t"), std::string::npos);
}

// The port is read like the wizard's port box: hexadecimal and signs included.
TEST(ConvertOptions, PortTakesTheWholeNumberForms) {
    for (const std::string port : {"3306", "  3306", "+3306", "$CEA", "0xcea"}) {
        // No server answers on the file path, so the run fails later (exit 1), never on usage.
        const process_result r = run_convert(
            {"/nonexistent/a.xlsx", "--host", "127.0.0.1", "--database", "d", "--port", port});
        EXPECT_EQ(r.status, 1) << port << "\n" << r.err;
    }
}

// Which option files are read shows in the socket that the connection tries: each file names
// a socket of its own, and none of them has a server.
TEST(ConvertOptions, TheOptionFileSwitchesChooseTheFilesRead) {
    const temp_dir dir;
    const std::string book = dir.file("book.xlsx");
    write_xlsx(book, {{"Data", {{"id"}, {1.0}}}});
    const auto option_file = [&](const std::string& path, const std::string& socket) {
        std::ofstream(path) << "[client]\nsocket=" << dir.file(socket) << "\n";
    };
    ::mkdir(dir.file("system").c_str(), 0700);
    ::mkdir(dir.file("home").c_str(), 0700);
    option_file(dir.file("system/my.cnf"), "system.sock");
    option_file(dir.file("extra.cnf"), "extra.sock");
    option_file(dir.file("only.cnf"), "only.sock");
    const std::vector<std::pair<std::string, std::string>> env = {
        {"MARIADB_HOME", dir.file("system")}, {"HOME", dir.file("home")}};

    struct files_case {
        std::vector<std::string> args;
        std::string tried;  // the socket named in the failure; empty: none of the files'
    };
    const std::vector<files_case> cases = {
        {{}, "system.sock"},
        {{"--defaults-extra-file", dir.file("extra.cnf")}, "extra.sock"},
        {{"--defaults-extra-file=" + dir.file("extra.cnf")}, "extra.sock"},
        {{"--defaults-file", dir.file("only.cnf")}, "only.sock"},
        {{"--no-defaults"}, ""},
    };
    for (const files_case& c : cases) {
        std::vector<std::string> args = {"-D", "d", "--names", "--ssl-mode", "DISABLED"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(book);
        const process_result r = run_convert(args, env);
        EXPECT_EQ(r.status, 1) << r.err;
        for (const char* socket : {"system.sock", "extra.sock", "only.sock"})
            EXPECT_EQ(r.err.find(socket) != std::string::npos, c.tried == socket)
                << c.tried << "\n" << r.err;
    }

    // A file the user named that can't be read is an error, not a run with other settings.
    for (const char* option : {"--defaults-file", "--defaults-extra-file"}) {
        const process_result r =
            run_convert({"-D", "d", option, dir.file("missing.cnf"), book}, env);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("Cannot read file \"" + dir.file("missing.cnf") + "\" (" + option +
                             "). No such file or directory"),
                  std::string::npos)
            << r.err;
    }
}

// -p asks before connecting, for the user of -u; -pSECRET warns that a password on the
// command line can be seen by others.
TEST(ConvertOptions, DashPAsksOrTakesThePasswordWithAWarning) {
    const temp_dir dir;
    const std::string book = dir.file("book.xlsx");
    write_xlsx(book, {{"Data", {{"id"}, {1.0}}}});
    const std::string socket = dir.file("none.sock");
    const process_result asked = run_convert_on_terminal(
        {"-u", "bob", "-p", "-S", socket, "-D", "d", "--no-defaults", book},
        "Password for bob@" + socket + ": ", "typed\n");
    EXPECT_EQ(asked.status, 1) << asked.out;
    EXPECT_NE(asked.out.find("Password for bob@" + socket + ": "), std::string::npos) << asked.out;
    EXPECT_NE(asked.out.find("Can't connect"), std::string::npos) << asked.out;

    const process_result given =
        run_convert({"-ubob", "-psecret", "-S", socket, "-Dd", "--no-defaults", book});
    EXPECT_EQ(given.status, 1);
    EXPECT_TRUE(given.err.starts_with("tabrovia-convert: [Warning] Using a password on the "
                                      "command line interface can be insecure.\n"))
        << given.err;
    EXPECT_EQ(given.err.find("secret"), std::string::npos) << given.err;
}

// -pSECRET shows in the process list as "-px", whatever the secret's length: x's as long as
// the secret would tell it, and so would NULs in their place.
TEST(ConvertOptions, ASecretOnTheCommandLineShowsAsOneX) {
    const temp_dir dir;
    const std::string fifo = dir.file("book.xlsx");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string shown;
    const process_result r = run_convert(
        {"-psecret-of-21-chars", "-D", "d", "--list-sheets", fifo}, {}, "/dev/null",
        [&](int pid) {
            // The workbook is opened once the arguments are read: until the FIFO is opened
            // for writing, the program waits there.
            const int writer = ::open(fifo.c_str(), O_WRONLY);
            std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline");
            std::getline(in, shown, '\0');
            ::close(writer);
        });
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(shown.ends_with("tabrovia-convert -px -D d --list-sheets " + fifo)) << shown;
}

// MYSQL_HOST and MYSQL_TCP_PORT reach the server as the mariadb client takes them, and the
// message says where the address came from when nothing answers there.
TEST(ConvertOptions, TheEnvironmentsHostAndPortAreNamedWhenNothingAnswers) {
    const temp_dir dir;
    const std::string book = dir.file("book.xlsx");
    write_xlsx(book, {{"Data", {{"id"}, {1.0}}}});
    int port = 0;
    {
        const loopback_listener closed_after;  // a port free a moment ago, closed now
        port = closed_after.port();
    }
    const process_result r = run_convert(
        {"--no-defaults", "-D", "d", "--ssl-mode", "DISABLED", book},
        {{"MYSQL_HOST", "127.0.0.1"}, {"MYSQL_TCP_PORT", std::to_string(port)}});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("nothing answers at 127.0.0.1:" + std::to_string(port)),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("(host from MYSQL_HOST, port from MYSQL_TCP_PORT)"), std::string::npos)
        << r.err;
}

}  // namespace
}  // namespace tabrovia::test
