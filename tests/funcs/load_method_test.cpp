// The way a run's rows take, by what the server offers and what the run knows: LOAD DATA
// LOCAL where it is safe and taken, MariaDB's array binding where it is not taken, INSERTs
// elsewhere, and a line saying why where a way asked for is not the one taken.

#include <gtest/gtest.h>

#include <string>

#include "engines/mysql/server_needs.h"
#include "funcs/load_method.h"

namespace tabrovia {
namespace {

TEST(load_method_test, each_way_where_the_server_and_the_table_allow_it) {
    const auto needs = [](bool local_infile, bool mariadb) {
        server_needs n;
        n.local_infile = local_infile;
        n.mariadb = mariadb;
        return n;
    };
    const load_facts safe{};
    load_facts unchecked = safe, myisam = safe, bit = safe, given = safe;
    unchecked.values_checked = false;
    myisam.transactional = false;
    bit.column_types = {"VARCHAR", "bit(8)"};
    given.rows_per_insert_given = true;
    const struct {
        load_method asked;
        load_facts facts;
        server_needs server;
        load_method way;
        std::string why_not;  // a part of it; empty for none
    } cases[] = {
        {load_method::automatic, safe, needs(true, true), load_method::load_data, ""},
        {load_method::automatic, safe, needs(false, true), load_method::bulk, ""},
        {load_method::automatic, safe, needs(false, false), load_method::insert, ""},
        {load_method::automatic, given, needs(true, true), load_method::insert, ""},
        {load_method::automatic, myisam, needs(true, true), load_method::insert, ""},
        {load_method::load_data, safe, needs(false, true), load_method::insert, "local_infile is OFF"},
        {load_method::load_data, unchecked, needs(true, true), load_method::insert, "--no-check"},
        {load_method::bulk, safe, needs(true, true), load_method::bulk, ""},
        {load_method::bulk, safe, needs(true, false), load_method::insert, "not MariaDB"},
        {load_method::bulk, myisam, needs(false, true), load_method::insert, "no transactions"},
        {load_method::bulk, bit, needs(false, true), load_method::insert, "BIT column"},
        {load_method::insert, safe, needs(true, true), load_method::insert, ""},
    };
    for (const auto& c : cases) {
        load_facts facts = c.facts;
        facts.asked = c.asked;
        const load_way way = choose_load_way(facts, c.server);
        SCOPED_TRACE(std::string(load_method_name(c.asked)) + " -> " + way.why);
        EXPECT_EQ(way.method, c.way);
        EXPECT_FALSE(way.why.empty());
        if (c.why_not.empty())
            EXPECT_EQ(way.why_not, "");
        else
            EXPECT_NE(way.why_not.find(c.why_not), std::string::npos) << way.why_not;
    }
}

TEST(load_method_test, names_read_back_as_their_method) {
    for (const load_method m : {load_method::automatic, load_method::load_data, load_method::bulk,
                                load_method::insert}) {
        load_method read = load_method::insert;
        EXPECT_TRUE(parse_load_method(load_method_name(m), read));
        EXPECT_EQ(read, m);
    }
    load_method read = load_method::insert;
    EXPECT_FALSE(parse_load_method("array", read));
}

}  // namespace
}  // namespace tabrovia
