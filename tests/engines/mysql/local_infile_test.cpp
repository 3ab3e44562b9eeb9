// LOAD DATA LOCAL from memory: a server that asks for a file the run did not offer gets
// nothing of it, whenever it asks.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engines/mysql/local_infile.h"
#include "engines/mysql/mysql_connection.h"
#include "load_loopback_servers.h"

namespace tabrovia {
namespace {

using ::testing::HasSubstr;

// The empty packet (sequence 2) that tells the server a file has ended: all it may get,
// but for the COM_QUIT of a client that gives up the connection.
const std::string nothing_sent("\x00\x00\x00\x02", 4);
const auto nothing_of_a_file =
    ::testing::AnyOf(nothing_sent, nothing_sent + std::string("\x01\x00\x00\x00\x01", 5));

void aim_at(mysql_connection& con, int port) {
    con.set_server("127.0.0.1");
    con.set_port(port);
    con.set_username("loader");
    con.set_password("secret");
    connection_options options;
    options.local_infile = true;  // as a run that loads its rows so
    options.timeout_seconds = 10;
    con.set_options(options);
}

TEST(local_infile_test, a_server_asking_for_a_file_at_any_statement_gets_nothing) {
    test::file_asking_server server("/etc/passwd");
    mysql_connection con;
    aim_at(con, server.port());
    // The first statement after the login is the session's own setting.
    EXPECT_THAT([&] { con.open(); },
                ::testing::ThrowsMessage<mysql_failure>(HasSubstr("\"/etc/passwd\"")));
    EXPECT_TRUE(server.asked());
    EXPECT_THAT(server.after_request(), nothing_of_a_file);
}

TEST(local_infile_test, a_load_is_served_only_under_its_own_name) {
    test::file_asking_server server("/etc/passwd", true);
    mysql_connection con;
    aim_at(con, server.port());
    con.open();
    bool read = false;
    local_rows rows{"tabrovia-rows-1", [&](char*, std::size_t) {
                        read = true;
                        return std::size_t{0};
                    }};
    EXPECT_THAT([&] {
        con.load_local("LOAD DATA LOCAL INFILE 'tabrovia-rows-1' INTO TABLE t", rows);
    }, ::testing::ThrowsMessage<mysql_failure>(HasSubstr("did not offer")));
    EXPECT_FALSE(read);
    EXPECT_THAT(server.after_request(), nothing_of_a_file);
}

}  // namespace
}  // namespace tabrovia
