#include "load_method.h"

#include <algorithm>

#include "../engines/mysql/server_needs.h"

namespace tabrovia {

namespace {

// A BIT field reads a LOAD DATA field as the bytes of its text, where an INSERT's bare number
// is the number: the two would store different bits.
bool has_bit_field(const std::vector<std::string>& types) {
    return std::any_of(types.begin(), types.end(), [](const std::string& type) {
        std::string word;
        for (const char c : type) {
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) break;
            word += static_cast<char>(c & ~0x20);
        }
        return word == "BIT";
    });
}

}  // namespace

bool parse_load_method(const std::string& name, load_method& method) {
    for (const load_method m : {load_method::automatic, load_method::load_data, load_method::bulk,
                                load_method::insert}) {
        if (name == load_method_name(m)) {
            method = m;
            return true;
        }
    }
    return false;
}

const char* load_method_name(load_method method) {
    switch (method) {
    case load_method::automatic: return "auto";
    case load_method::load_data: return "load-data";
    case load_method::bulk: return "bulk";
    case load_method::insert: return "insert";
    }
    return "auto";
}

load_way choose_load_way(const load_facts& facts, const server_needs& needs) {
    if (facts.asked == load_method::insert) return {load_method::insert, "--load-method insert", {}};
    if (facts.asked == load_method::automatic && facts.rows_per_insert_given)
        return {load_method::insert, "--rows-per-insert was given", {}};
    const char* way = facts.asked == load_method::bulk ? "MariaDB's array binding" : "LOAD DATA LOCAL";
    const auto not_used = [&](const std::string& because) {
        const std::string why = std::string(way) + " is not used: " + because;
        return load_way{load_method::insert, why,
                        facts.asked == load_method::automatic ? std::string()
                                                              : why + "; the rows go as INSERTs"};
    };
    // LOAD DATA LOCAL stores what a column can't hold changed, with a warning only: it is
    // safe only where the values were held against their fields first and the whole load
    // can be taken back. The array binding is held to the same, being as new to the tables.
    if (!facts.values_checked) return not_used("the values were not checked first (--no-check)");
    if (!facts.transactional)
        return not_used("the table's engine has no transactions to take a load back");
    if (has_bit_field(facts.column_types))
        return not_used("a BIT column reads a loaded or bound value as its text's bytes");
    switch (facts.asked) {
    case load_method::load_data:
        if (needs.local_infile) return {load_method::load_data, "--load-method load-data", {}};
        return not_used("the server does not take it (local_infile is OFF)");
    case load_method::bulk:
        if (needs.mariadb) return {load_method::bulk, "--load-method bulk", {}};
        return not_used("the server is not MariaDB, which alone offers it");
    case load_method::automatic:
    case load_method::insert: break;
    }
    if (needs.local_infile)
        return {load_method::load_data, "the values were checked, the table has transactions "
                                        "and the server takes LOAD DATA LOCAL", {}};
    if (needs.mariadb)
        return {load_method::bulk, "the server's local_infile is OFF; MariaDB's array binding "
                                   "is faster than batched INSERTs", {}};
    return {load_method::insert, "the server's local_infile is OFF", {}};
}

}  // namespace tabrovia
