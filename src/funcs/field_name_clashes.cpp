/*
 * Reports, in one pass over the fields, each one whose name gives an identifier_key that an
 * earlier field already holds.
 */
#include "field_name_clashes.h"

#include <unordered_map>

#include "identifier_compare.h"

namespace tabrovia {

void check_field_name_clashes(const std::vector<checked_field>& fields, check_report& report) {
    std::unordered_map<std::string, const checked_field*> first_of;
    first_of.reserve(fields.size());
    for (const checked_field& field : fields) {
        // try_emplace leaves a taken key's entry alone, so three clashing fields give two
        // problems, both naming the first.
        const auto [at, added] = first_of.try_emplace(identifier_key(field.name), &field);
        if (added) continue;
        report.add({problem_kind::name_clash,
                    "fields '" + at->second->name + "' and '" + field.name +
                        "' have one name to the server, which tells names apart by accents but "
                        "not by letter case",
                    0, 0});
    }
}

}  // namespace tabrovia
