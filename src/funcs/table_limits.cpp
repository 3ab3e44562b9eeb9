/*
 * Holds a table layout against the limits of its engine and turns each breach into a line of a
 * check_report, before a CREATE TABLE is sent. check_layout looks the engine up once and passes
 * the result on: first the clash of two primary keys, then names, key size, column count and,
 * last, the row size. An engine outside the table is held only to the general rules.
 * check_forced_layout runs the same checks and throws instead of reporting.
 */
#include "table_limits.h"

#include <cctype>
#include <stdexcept>
#include <string_view>

#include "../engines/utf8_text.h"
#include "field_name_clashes.h"
#include "identifier_compare.h"

namespace tabrovia {
namespace {

// The limits of the engines whose limits are measured (MariaDB 10.11, MySQL 8, utf8mb4).
struct engine_limit {
    std::string_view engine;  // upper case
    // In bytes, not characters: at four bytes a utf8mb4 character, 1000 lets a key hold 250
    // characters and 3072 lets it hold 768.
    std::uint64_t key_bytes;
    // InnoDB keeps a row of fixed-size columns within half its 16 KiB page; 0 for none.
    std::uint64_t inline_row_bytes;
    std::size_t columns;
};

constexpr std::size_t max_columns = 4096;  // any engine's "Too many columns"

// The names must be in upper case, because limit_of compares them with an upper-cased copy. A row
// with 0 inline bytes ends check_layout before the row size is added up.
constexpr engine_limit engine_limits[] = {
    {"MYISAM", 1000, 0, max_columns},
    {"ARIA", 2300, 0, max_columns},
    {"MEMORY", 3072, 0, max_columns},
    {"INNODB", 3072, 8125, 1017},
};

// InnoDB's own bytes of a record: its header, the transaction and rollback pointers, and a
// row id where the table has no primary key.
constexpr std::uint64_t innodb_record_bytes = 5 + 6 + 7, innodb_row_id_bytes = 6;

// Finds an engine in any ASCII letter case, so "InnoDB" matches INNODB. Null means that no limits
// are known, which callers must allow for.
const engine_limit* limit_of(const std::string& engine) {
    std::string upper;
    for (const char c : engine) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    for (const engine_limit& e : engine_limits)
        if (e.engine == upper) return &e;
    return nullptr;
}

// A family not listed here counts as fixed, so a new variable-length family must be added to the
// cases or its row_bytes enter the InnoDB row sum.
bool fixed_size(field_family family) {
    switch (family) {
    case field_family::characters:
    case field_family::bytes:
    case field_family::members:
    case field_family::unchecked: return false;
    default: return true;
    }
}

value_problem definition(std::string text) {
    return {problem_kind::definition, std::move(text), 0, 0};
}

// A bytes field is refused as a key under every engine, known or not. The length test needs a
// known engine and applies to character fields alone; other families pass.
void check_key(const checked_field& field, const engine_limit* limit, const std::string& engine,
               check_report& report) {
    const field_rule& rule = field.rule;
    if (rule.family == field_family::bytes) {
        report.add(definition("field '" + field.name + "' " + rule.shown +
                              " can't be the primary key whole: make it VARCHAR"));
        return;
    }
    if (rule.family != field_family::characters || !limit) return;
    // With max_length 255 the key takes 4 * 255 = 1020 bytes: too many for MYISAM's 1000, so the
    // message offers VARCHAR(250), while INNODB's 3072 has room.
    const std::uint64_t bytes = 4 * rule.max_length;  // utf8mb4
    if (bytes <= limit->key_bytes) return;
    report.add(definition("field '" + field.name + "' " + rule.shown + " takes up to " +
                          grouped(static_cast<long long>(bytes)) + " bytes as the key, and " +
                          engine + " keys hold " +
                          grouped(static_cast<long long>(limit->key_bytes)) + ": make it VARCHAR(" +
                          std::to_string(limit->key_bytes / 4) + ")"));
}

// MySQL compares column names without regard to case: an added id column named as a field
// makes the CREATE TABLE fail with "Duplicate column name".
void check_id_column(const std::string& id_column, const std::vector<checked_field>& fields,
                     check_report& report) {
    if (id_column.empty()) return;
    for (const checked_field& field : fields)
        if (same_identifier(field.name, id_column))
            report.add({problem_kind::name_clash,
                        "the added id column `" + id_column + "` has the name of field '" +
                            field.name + "'",
                        0, 0});
}

}  // namespace

// `fields` must hold one entry for each row of `grid`, in the same order, as the index that
// key_field finds in the grid is used on `fields`. Problems are added to `report` and don't stop
// the later checks, so one run can list several.
void check_layout(const FieldGrid& grid, const std::string& prefix,
                  const std::vector<checked_field>& fields, const table_layout& layout,
                  check_report& report) {
    const engine_limit* limit = limit_of(layout.engine);
    const bool id = !layout.id_column.empty();
    if (!layout.primary_key.empty() && id)
        report.add(definition("the key field '" + layout.primary_key + "' and the id column `" +
                              layout.id_column +
                              "` would both be the primary key, and a table has one key: "
                              "choose one"));
    check_id_column(layout.id_column, fields, report);
    check_field_name_clashes(fields, report);
    if (id) {
        const std::size_t characters = utf8_characters(layout.id_column);
        if (characters > max_identifier_length)
            report.add({problem_kind::long_name,
                        "the id column name `" + layout.id_column + "` has " +
                            std::to_string(characters) + " characters, MySQL takes 64",
                        0, 0});
    }
    if (!layout.primary_key.empty()) {
        try {
            check_key(fields[key_field(prefix, grid, layout.primary_key)], limit, layout.engine,
                      report);
        } catch (const std::runtime_error&) {
            // A key that names no field is refused where the key's values are held.
        }
    }
    // The id column takes a place too: 1017 fields fit INNODB alone, but with an id column they
    // make 1018 and are refused.
    const std::size_t columns = fields.size() + (id ? 1 : 0);
    const std::size_t most_columns = limit ? limit->columns : max_columns;
    if (columns > most_columns)
        report.add({problem_kind::wide_row,
                    "the table has " + grouped(static_cast<long long>(columns)) + " columns, " +
                        (limit ? layout.engine : std::string("the server")) + " takes " +
                        grouped(static_cast<long long>(most_columns)),
                    0, 0});
    if (!limit || limit->inline_row_bytes == 0) return;
    // Before the null flags, a table without any key starts at 18 + 6 = 24 bytes, one keyed by a
    // field at 18, and one with an id column at 18 + 8 = 26, the 8 being its BIGINT.
    std::uint64_t bytes = innodb_record_bytes + (id || !layout.primary_key.empty() ? 0 : innodb_row_id_bytes) +
                          null_flag_bytes(columns) + (id ? 8 : 0);
    // Variable-length fields add nothing, so passing this test says nothing about their size.
    for (const checked_field& field : fields)
        if (fixed_size(field.rule.family)) bytes += field.rule.row_bytes;
    if (bytes > limit->inline_row_bytes)
        report.add(definition("the fixed-size fields take " + grouped(static_cast<long long>(bytes)) +
                              " bytes of a row, and " + layout.engine + " holds " +
                              grouped(static_cast<long long>(limit->inline_row_bytes)) +
                              ": fewer fields, or another engine"));
}

// Builds the checked fields anew from the grid, so a caller needs no earlier report. The problems
// are joined with "; " into one exception, whose text says that nothing was sent: call it before
// the first statement goes out.
void check_forced_layout(const FieldGrid& grid, const std::string& prefix,
                         const table_layout& layout) {
    check_report report;
    check_layout(grid, prefix, checked_fields(grid, prefix), layout, report);
    if (report.passed()) return;
    std::string text;
    for (const problem_line& line : report.lines()) text += (text.empty() ? "" : "; ") + line.text;
    throw std::runtime_error(text + "; nothing was sent");
}

}  // namespace tabrovia
