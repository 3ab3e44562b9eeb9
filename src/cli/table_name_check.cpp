/*
 * Finds out why a table name is refused by trying the rule again on what follows each later
 * character, cutting only where a UTF-8 character begins.
 */
#include "table_name_check.h"

namespace tabrovia {

std::string table_name_fault(const std::string& table, const name_rule& rule) {
    if (table.empty()) return "the table name is empty: give one with --table NAME";
    if (rule.valid_start(table)) return {};
    // A letter further in: the name only begins wrongly.
    for (std::size_t at = 1; at < table.size(); ++at)
        if ((static_cast<unsigned char>(table[at]) & 0xC0) != 0x80 &&
            rule.valid_start(table.substr(at)))
            return "a table name begins with a letter; \"" + table + "\" does not";
    // "2011" gets here; "2011a" has already returned at its "a".
    return "a table name needs a letter; \"" + table + "\" has none";
}

}  // namespace tabrovia
