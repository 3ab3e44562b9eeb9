#include "engines/mysql/option_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "test_files.h"

namespace tabrovia {
namespace {

// The client groups only, later files and lines winning, quotes and escapes read as the
// client library reads them, and !include / !includedir followed (a loop ends).
TEST(option_files, client_groups_in_order_with_includes) {
    test::temp_dir dir;
    std::filesystem::create_directory(dir.file("conf.d"));
    std::ofstream(dir.file("first.cnf"))
        << "# a comment\n[mysqld]\nport=1\nuser=server\n"
           "[client]\nport = 3307\nhost=db1\npassword = \"two words\"\nskip_ssl\n"
           "!includedir " << dir.file("conf.d") << "\n";
    std::ofstream(dir.file("conf.d/50-client.cnf"))
        << "[client-server]\nsocket=/run/a.sock\n[client-mariadb]\nuser = 'it\\'s'\n"
           "!include " << dir.file("first.cnf") << "\n";
    std::ofstream(dir.file("conf.d/ignored.txt")) << "[client]\nhost=never\n";
    std::ofstream(dir.file("second.cnf")) << "[client]\nhost=db2\nssl-ca=/etc/ca\\s1.pem\n";

    const client_option_values values = read_client_options(
        {dir.file("first.cnf"), dir.file("missing.cnf"), dir.file("second.cnf")});
    EXPECT_EQ(values.at("port"), "3307");
    EXPECT_EQ(values.at("host"), "db2");
    EXPECT_EQ(values.at("password"), "two words");
    EXPECT_EQ(values.at("skip-ssl"), "");
    EXPECT_EQ(values.at("socket"), "/run/a.sock");
    EXPECT_EQ(values.at("user"), "it's");
    EXPECT_EQ(values.at("ssl-ca"), "/etc/ca 1.pem");
}

}  // namespace
}  // namespace tabrovia
