/*
 * Adds a definition problem to the caller's report for a DECIMAL field with more decimals than
 * MySQL takes. A MariaDB target ends the check before any field is looked at, and the text differs
 * for a script, which may reach either server.
 */
#include "decimal_scale.h"

#include <string>

#include "field_type_rule.h"

namespace tabrovia {

void check_decimal_scales(const std::vector<checked_field>& fields, rows_target target,
                          check_report& report) {
    if (target == rows_target::mariadb) return;
    for (const checked_field& field : fields) {
        // A rule that already has a fault is passed over, so its scale is not judged as well.
        const field_rule& rule = field.rule;
        if (rule.family != field_family::decimal || !rule.fault.empty() ||
            rule.scale <= mysql_decimal_scale)
            continue;
        std::string text = "field '" + field.name + "': " + rule.shown + " has " +
                           std::to_string(rule.scale) + " decimals, which MySQL refuses (it takes 30)";
        text += target == rows_target::script
                    ? ", and a script may be loaded into MySQL: keep to 30 decimals, or send the "
                      "rows to a MariaDB server, which takes 38"
                    : ": keep to 30 decimals";
        report.add({problem_kind::definition, std::move(text), 0, 0});
    }
}

}  // namespace tabrovia
