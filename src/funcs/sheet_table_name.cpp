/*
 * Puts the prefix before the sheet's name, then filters both together by the rule.
 */
#include "sheet_table_name.h"

namespace tabrovia {

std::string sheet_table_name(const std::string& sheet, const std::string& prefix,
                             const name_rule& rule) {
    return rule.filtered(prefix + sheet);
}

}  // namespace tabrovia
