/*
 * Builds one record from either source: field rows give a name and type each, while a mapping
 * gives types only for fields that have a target column.
 */
#include "filled_columns.h"

#include "column_mapping.h"
#include "statement_texts.h"

namespace tabrovia {

filled_columns filled_columns_of(const std::string& prefix, const FieldGrid& grid,
                                 const table_layout& layout) {
    filled_columns filled{insert_columns_text(prefix, grid, layout), column_names(prefix, grid), {}};
    for (const field_row& row : grid.rows) filled.types.push_back(row.type);
    return filled;
}

filled_columns filled_columns_of(const column_mapping& mapping) {
    filled_columns filled{mapped_columns_text(mapping), {}, {}};
    for (std::size_t k = 0; k < mapping.targets.size(); ++k) {
        const table_column* c = mapping.target(k);
        // An unmapped field keeps an empty name, so names[k] stays matched to targets[k]; types
        // has no such gap.
        filled.names.push_back(c ? c->name : std::string());
        if (c) filled.types.push_back(c->type);
    }
    return filled;
}

}  // namespace tabrovia
