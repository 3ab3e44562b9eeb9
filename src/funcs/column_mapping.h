#pragma once
// Which column of a table that is there each sheet field goes into: by name (the first row
// holds the column names) or by position, with fields left out by the user. Every INSERT into
// the table then names its columns, and each value takes the form, and is held against the
// type, of the column it goes into, not of the field the sheet would have made.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "existing_table.h"
#include "field_value.h"
#include "value_check.h"

namespace tabrovia {

// The refusal of fields that don't fit the table: what() holds the summary, then the lines.
class fields_refused : public std::runtime_error {
public:
    fields_refused(const std::string& summary, std::vector<std::string> lines);
    std::string summary;
    // The two lists side by side, a field or a column a line, then the remedy.
    std::vector<std::string> lines;
};

struct column_mapping {
    existing_table table;
    // For field row k (0-based): the table column it fills, or none where it is left out.
    std::vector<std::optional<std::size_t>> targets;

    const table_column* target(std::size_t field) const {
        return field < targets.size() && targets[field] ? &table.columns[*targets[field]]
                                                        : nullptr;
    }
};

// The sheet's fields (their column names as the CREATE TABLE would write them, in sheet
// order) against the columns of `table`, `skipped` (1-based field numbers) left out. By name
// in any letter case when `by_name`, else in order over the columns that take values.
// `first_row` (the first data row's texts, may be empty) shows the values beside the columns
// where the counts differ. Throws, with the two lists side by side and the remedy, for a
// field that fills no column, a column that must be filled and is not, and a count that
// differs.
column_mapping map_columns(existing_table table, const std::vector<std::string>& fields,
                           const std::vector<int>& skipped, bool by_name,
                           const std::vector<std::string>& first_row = {});

// The same without refusing: a field that fills no column has none, for a look at the fit
// before the run would refuse it.
column_mapping match_columns(existing_table table, const std::vector<std::string>& fields,
                             const std::vector<int>& skipped, bool by_name);

// " (`a`,`b`)": the columns the INSERTs name, in sheet order.
std::string mapped_columns_text(const column_mapping& mapping);

// The form of each sheet column's values, by its column's type; the left-out ones skipped.
value_settings mapped_value_settings(const column_mapping& mapping, bool empty_null,
                                     bool errors_null, bool formulas_null = false);

// The column of each field as the value check holds its values; a left-out field holds any.
std::vector<checked_field> mapped_checked_fields(const column_mapping& mapping);

// "Customer -> `customer` varchar(255)", one a field, for --show-fields and the preview.
std::vector<std::string> mapping_lines(const column_mapping& mapping,
                                       const std::vector<std::string>& fields);

}  // namespace tabrovia
