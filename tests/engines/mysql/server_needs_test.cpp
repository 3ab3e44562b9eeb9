/*
 * Checks how the needs learned from a server decide the storage engine of a new table, and whether
 * a table without a primary key is refused. The first two tests fill server_needs by hand and pass
 * it to choose_engine and check_primary_key, so they run without a connection. The last one
 * connects to a real server and checks what learn_server_needs fills in.
 */
#include "engines/mysql/server_needs.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engines/mysql/mysql_connection.h"
#include "test_server.h"

namespace tabrovia {
namespace {

// Engine names are in capitals here while the cases ask for "InnoDB" and "MyISAM", so the tests
// also rely on matching that ignores case. MEMORY is left out on purpose of the "Memory" case.
server_needs single_server() {
    server_needs needs;
    needs.engines = {"MYISAM", "INNODB", "ARIA"};
    needs.default_engine = "INNODB";
    return needs;
}

server_needs galera_node(const std::string& mode) {
    server_needs needs = single_server();
    needs.galera = true;
    needs.wsrep_mode = mode;
    // Found as a substring, since the mode can be a list:
    // "STRICT_REPLICATION,REQUIRED_PRIMARY_KEY" sets it, "STRICT_REPLICATION" alone doesn't.
    needs.primary_key_required = mode.find("REQUIRED_PRIMARY_KEY") != std::string::npos;
    return needs;
}

// With no engine asked for, MyISAM wins even over an InnoDB default. A Galera node turns to InnoDB
// and says why, unless its mode has REPLICATE_MYISAM; MyISAM asked for by name is refused there,
// not swapped.
TEST(server_needs, the_engine_a_server_needs) {
    const struct {
        server_needs needs;
        std::string asked;
        std::string engine;  // empty: refused
        bool says_why;
    } cases[] = {
        {single_server(), "", "MyISAM", false},
        {single_server(), "InnoDB", "InnoDB", false},
        {single_server(), "Memory", "", false},  // not offered
        {galera_node(""), "", "InnoDB", true},
        {galera_node("STRICT_REPLICATION"), "", "InnoDB", true},
        {galera_node(""), "MyISAM", "", false},
        {galera_node(""), "InnoDB", "InnoDB", false},
        {galera_node("REPLICATE_MYISAM"), "", "MyISAM", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.needs.wsrep_mode + " / " + c.asked);
        if (c.engine.empty()) {
            EXPECT_THROW(choose_engine(c.needs, c.asked), std::runtime_error);
            continue;
        }
        const engine_choice choice = choose_engine(c.needs, c.asked);
        EXPECT_EQ(choice.engine, c.engine);
        EXPECT_EQ(!choice.why.empty(), c.says_why) << choice.why;
    }
    // MyISAM stays in engines here, so this shows that disabled_engines overrides that list.
    server_needs no_myisam = single_server();
    no_myisam.disabled_engines = {"MYISAM"};
    EXPECT_EQ(choose_engine(no_myisam, "").engine, "InnoDB");
}

TEST(server_needs, a_server_that_requires_keys_refuses_a_table_without_one) {
    const server_needs needs = galera_node("STRICT_REPLICATION,REQUIRED_PRIMARY_KEY");
    try {
        check_primary_key(needs, "InnoDB", false);
        ADD_FAILURE() << "no refusal";
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("primary key"), std::string::npos) << message;
        EXPECT_NE(message.find("--primary-key"), std::string::npos) << message;
        EXPECT_NE(message.find("--id-column"), std::string::npos) << message;
    }
    EXPECT_NO_THROW(check_primary_key(needs, "InnoDB", true));
    // This need binds InnoDB tables alone: the same table without a key passes as MyISAM.
    server_needs innodb_only = single_server();
    innodb_only.innodb_primary_key_required = true;
    EXPECT_THROW(check_primary_key(innodb_only, "InnoDB", false), std::runtime_error);
    EXPECT_NO_THROW(check_primary_key(innodb_only, "MyISAM", false));
}

using server_needs_test = server_test;

TEST_F(server_needs_test, learned_from_the_server_in_one_round_trip) {
    mysql_connection con;
    server().connect(con);
    const server_needs needs = learn_server_needs(con);
    EXPECT_FALSE(needs.galera);
    EXPECT_TRUE(needs.offers("MyISAM"));
    EXPECT_TRUE(needs.offers("innodb"));
    EXPECT_FALSE(needs.default_engine.empty());
    EXPECT_GE(needs.max_allowed_packet, std::size_t{1024});
    EXPECT_TRUE(needs.multi_statements);
}

}  // namespace
}  // namespace tabrovia
