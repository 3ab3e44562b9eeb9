#pragma once
// How a transfer's rows reach the table: --load-method and Table Options' choice, and the way
// a run takes for it on the server at hand.

#include <string>
#include <vector>

namespace tabrovia {

struct server_needs;

enum class load_method {
    automatic,  // LOAD DATA LOCAL where it is safe and the server takes it, else MariaDB's
                // array binding where that is faster, else INSERTs
    load_data,  // LOAD DATA LOCAL wherever it is safe, saying why not where it is not
    bulk,       // MariaDB's array binding wherever it is safe, the same
    insert,     // INSERTs, as many rows to one as asked
};

// "auto", "load-data", "bulk", "insert": the method of that name; false for none.
bool parse_load_method(const std::string& name, load_method& method);
const char* load_method_name(load_method method);

// What a run knows when it chooses.
struct load_facts {
    load_method asked = load_method::automatic;
    bool rows_per_insert_given = false;  // the user chose how many rows go to an INSERT
    bool values_checked = true;          // the value check passed before the run
    bool transactional = true;           // the table's engine takes a load back
    // The types of the columns the rows fill, as the CREATE TABLE or the server writes them.
    std::vector<std::string> column_types;
};

// The way the rows go (load_data, bulk or insert) and why, for --verbose; `why_not` is the
// line that says why a way asked for is not taken (empty otherwise).
struct load_way {
    load_method method = load_method::insert;
    std::string why;
    std::string why_not;
};

load_way choose_load_way(const load_facts& facts, const server_needs& needs);

}  // namespace tabrovia
