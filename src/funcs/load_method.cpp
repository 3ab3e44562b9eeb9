#include "load_method.h"

#include <algorithm>

#include "../engines/mysql/server_needs.h"
#include "field_grid.h"

namespace tabrovia {

namespace {

// A BIT field reads a LOAD DATA field as the bytes of its text, where an INSERT's bare number
// is the number: the two would store different bits.
bool has_bit_field(const FieldGrid& grid) {
    return std::any_of(grid.rows.begin(), grid.rows.end(), [](const field_row& row) {
        std::string word;
        for (const char c : row.type) {
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) break;
            word += static_cast<char>(c & ~0x20);
        }
        return word == "BIT";
    });
}

}  // namespace

bool parse_load_method(const std::string& name, load_method& method) {
    for (const load_method m : {load_method::automatic, load_method::load_data, load_method::insert}) {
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
    case load_method::insert: return "insert";
    }
    return "auto";
}

load_way choose_load_way(const load_facts& facts, const server_needs& needs, const FieldGrid& grid) {
    if (facts.asked == load_method::insert) return {};
    if (facts.asked == load_method::automatic && facts.rows_per_insert_given) return {};
    // LOAD DATA LOCAL stores what a column can't hold changed, with a warning only: it is
    // safe only where the values were held against their fields first and the whole load
    // can be taken back.
    std::string why;
    if (!facts.values_checked)
        why = "the values were not checked first (--no-check)";
    else if (!facts.transactional)
        why = "the table's engine has no transactions to take a load back";
    else if (facts.in_transaction)
        why = "the rows are appended in one transaction already (--atomic)";
    else if (!needs.local_infile)
        why = "the server does not take it (local_infile is OFF)";
    else if (has_bit_field(grid))
        why = "a BIT field reads a loaded value as its text's bytes";
    if (why.empty()) return {true, {}};
    if (facts.asked == load_method::automatic) return {};
    return {false, "LOAD DATA LOCAL is not used: " + why + "; the rows go as INSERTs"};
}

}  // namespace tabrovia
