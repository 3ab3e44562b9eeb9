#pragma once
// The value check: every value that an export would write, held against its field as MariaDB
// 10.11 and MySQL 8 apply the field's type in strict mode with utf8mb4, before anything is
// written or sent. A value the check lets through is stored as written; one it refuses would
// be refused by the server or stored changed. It decides; the front ends only show.

#include <optional>
#include <string>
#include <vector>

#include "../engines/cell_value.h"
#include "../engines/workbook.h"
#include "check_report.h"
#include "export_settings.h"
#include "field_grid.h"
#include "field_type_rule.h"
#include "locale_format.h"

namespace tabrovia {

// A field as the CREATE TABLE makes it: its column name and the rule of its type.
struct checked_field {
    std::string name;
    field_rule rule;
};

// The fields of `grid`, named after `prefix` (the field name prefix as typed).
std::vector<checked_field> checked_fields(const FieldGrid& grid, const std::string& prefix);

// Holds one value against one field at a time, as the cells of a column are written into it
// (the cell text for `loc` in a text field). An error cell passes when error cells are
// written as NULL, a formula stored without its value when those are.
class value_checker {
public:
    // `empty_null`: the empty cells of text fields are written as NULL, not as ''.
    value_checker(const locale_format& loc, bool errors_null, bool empty_null = false,
                  bool formulas_null = false)
        : loc_(loc), errors_null_(errors_null), empty_null_(empty_null),
          formulas_null_(formulas_null) {}

    // The problem of `v` in `field`, without its place; none when the field holds it as
    // written.
    std::optional<value_problem> check(const cell_value& v, const checked_field& field);

    // Whether `field` holds every value of a column that `facts` sum up, so that none of its
    // cells needs a look of its own. False where the facts leave it unsure.
    bool holds_all(const column_facts& facts, const checked_field& field);

private:
    std::optional<value_problem> check_text(const cell_value& v, const checked_field& field);
    std::optional<value_problem> check_number(const cell_value& v, const checked_field& field);
    std::optional<value_problem> check_date(const cell_value& v, const checked_field& field);
    // The text the value is written as in a text field (or quoted in any other).
    std::string_view written_text(const cell_value& v);

    const locale_format& loc_;
    bool errors_null_;
    bool empty_null_;
    bool formulas_null_;  // formulas stored without their values pass, written as NULL
    std::string scratch_;  // reused from value to value
};

// The problems of the table that `fields` make under the name `table`: type words, definitions,
// names and the row's width.
void check_table(const std::string& table, const std::vector<checked_field>& fields,
                 check_report& report);

// Where the rows go: a script, which may be loaded into either server, or a server reached.
enum class rows_target : std::uint8_t { script, mysql, mariadb };

// What the export of a worksheet writes: the table's fields and where its rows lie.
struct checked_export {
    std::string table;   // the table name, as the statements write it
    std::string prefix;  // the field name prefix, as typed
    const FieldGrid& grid;
    export_settings settings;
    int first_row = 1;  // the first data row, counted from the used range's first row
    // The columns of a table that is there, one a field, held in place of the fields.
    const std::vector<checked_field>* columns = nullptr;
    rows_target target = rows_target::script;
};

// The check of an export of the active worksheet of `book` (named `sheet`) over `range`: the
// table's problems unless the rows go into an existing table, then each cell's.
check_report check_export(workbook& book, const std::string& sheet, const used_range& range,
                          const checked_export& what);

}  // namespace tabrovia
