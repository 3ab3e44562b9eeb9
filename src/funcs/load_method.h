#pragma once
// How a transfer's rows reach the table: --load-method and Table Options' choice, and the way
// a run takes for it on the server at hand.

#include <string>

namespace tabrovia {

struct FieldGrid;
struct server_needs;

enum class load_method {
    automatic,  // LOAD DATA LOCAL where it is safe and the server takes it, else INSERTs
    load_data,  // LOAD DATA LOCAL wherever it is safe, saying why not where it is not
    insert,     // INSERTs, as many rows to one as asked
};

// "auto", "load-data", "insert": the method of that name; false for none.
bool parse_load_method(const std::string& name, load_method& method);
const char* load_method_name(load_method method);

// What a run knows when it chooses.
struct load_facts {
    load_method asked = load_method::automatic;
    bool rows_per_insert_given = false;  // the user chose how many rows go to an INSERT
    bool values_checked = true;          // the value check passed before the run
    bool transactional = true;           // the table's engine takes a load back
    bool in_transaction = false;         // the run is one transaction already (--atomic append)
};

// The way the rows go: by LOAD DATA LOCAL, or by INSERTs with the line that says why not
// where LOAD DATA was asked for (empty otherwise).
struct load_way {
    bool load_data = false;
    std::string why_not;
};

load_way choose_load_way(const load_facts& facts, const server_needs& needs, const FieldGrid& grid);

}  // namespace tabrovia
