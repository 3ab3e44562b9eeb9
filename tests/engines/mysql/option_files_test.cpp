#include "engines/mysql/option_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "test_files.h"

namespace tabrovia {
namespace {

// The client groups only, later files and lines winning, quotes, escapes and comments read
// as the client library reads them, and !include / !includedir followed.
TEST(option_files, client_groups_in_order_with_includes) {
    test::temp_dir dir;
    std::filesystem::create_directory(dir.file("conf.d"));
    std::ofstream(dir.file("first.cnf"))
        << "# a comment\n[mysqld]\nport=1\nuser=server\n"
           "[client]\nport = 3307\nhost=db1\npassword = \"two words\"\nskip_ssl\n"
           "!includedir " << dir.file("conf.d") << "\n";
    std::ofstream(dir.file("conf.d/50-client.cnf"))
        << "[client-server]\nsocket=/run/a.sock\n[client-mariadb]\nuser = 'it\\'s'\n"
           "[mysql]\ndatabase=shop # the shop's\nssl-key='/k#1.pem' # quoted\n";
    std::ofstream(dir.file("conf.d/ignored.txt")) << "[client]\nhost=never\n";
    std::ofstream(dir.file("second.cnf"))
        << "[client]\nhost=db2 # the second\nssl-ca=/etc/ca\\s1.pem\nport=34600# test port\n"
           "password=\"se\\\"#cret\"\n";

    const client_option_values values = read_client_options(
        {dir.file("first.cnf"), dir.file("missing.cnf"), dir.file("second.cnf")});
    EXPECT_EQ(values.at("port"), "34600");
    EXPECT_EQ(values.at("host"), "db2");
    EXPECT_EQ(values.at("password"), "se\"#cret");
    EXPECT_EQ(values.at("database"), "shop");
    EXPECT_EQ(values.at("ssl-key"), "/k#1.pem");
    EXPECT_EQ(values.at("skip-ssl"), "");
    EXPECT_EQ(values.at("socket"), "/run/a.sock");
    EXPECT_EQ(values.at("user"), "it's");
    EXPECT_EQ(values.at("ssl-ca"), "/etc/ca 1.pem");
}

// Files that include each other are read once on each chain of includes; a loop stops the
// reading with a message naming its files, where it used to double the reads at each level.
TEST(option_files, include_loops_are_refused_naming_the_files) {
    test::temp_dir dir;
    std::filesystem::create_directory(dir.file("conf.d"));
    std::ofstream(dir.file("self.cnf"))
        << "[client]\nuser=a\n!include " << dir.file("self.cnf") << "\n!include "
        << dir.file("self.cnf") << "\n";
    std::ofstream(dir.file("outer.cnf")) << "!includedir " << dir.file("conf.d") << "\n";
    std::ofstream(dir.file("conf.d/a.cnf")) << "!include " << dir.file("conf.d/b.cnf") << "\n";
    std::ofstream(dir.file("conf.d/b.cnf")) << "!include " << dir.file("conf.d/a.cnf") << "\n";
    for (const auto& [file, named] :
         {std::pair{dir.file("self.cnf"), dir.file("self.cnf")},
          std::pair{dir.file("outer.cnf"), dir.file("conf.d/b.cnf")}}) {
        try {
            read_client_options({file});
            ADD_FAILURE() << file << " was read";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("in a loop"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(named), std::string::npos) << e.what();
        }
    }

    // One file included twice, not by itself, is no loop: each inclusion counts in turn.
    std::ofstream(dir.file("port.cnf")) << "[client]\nport=2\n";
    std::ofstream(dir.file("twice.cnf")) << "!include " << dir.file("port.cnf") << "\n[client]\n"
                                          << "port=1\n!include " << dir.file("port.cnf") << "\n";
    EXPECT_EQ(read_client_options({dir.file("twice.cnf")}).at("port"), "2");
}

// A folder named as an option file reads as empty: refused, as a file that can't be read is.
TEST(option_files, a_folder_named_as_the_file_is_refused) {
    test::temp_dir dir;
    std::filesystem::create_directory(dir.file("folder.cnf"));
    connection_options options;
    options.read_option_files = true;
    options.defaults_file = dir.file("folder.cnf");
    EXPECT_THROW(option_files_to_read(options), std::runtime_error);
    options.defaults_file.clear();
    options.defaults_extra_file = dir.file("folder.cnf");
    EXPECT_THROW(option_files_to_read(options), std::runtime_error);
}

}  // namespace
}  // namespace tabrovia
