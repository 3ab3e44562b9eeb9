/*
 * Pairs the sheet's fields with the columns of an existing table and refuses a pairing that can't
 * be run. Both map_columns and match_columns go through matched(), which returns the mapping
 * together with a fault text; the first throws on a fault, with side_by_side() drawing up both
 * lists, and the second drops it. The remaining functions turn a finished mapping into the
 * INSERT's column list, the value forms, the check rules and the lines to show. They rely on
 * `targets` having one entry for each field in sheet order, left-out fields included.
 */
#include "column_mapping.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "statement_texts.h"

namespace tabrovia {

namespace {

// `skipped` holds 1-based numbers and `field` is 0-based, so field 0 is looked for as 1.
bool is_skipped(const std::vector<int>& skipped, std::size_t field) {
    return std::find(skipped.begin(), skipped.end(), static_cast<int>(field) + 1) != skipped.end();
}

std::string column_words(const table_column& c) {
    std::string words = quoted_name(c.name) + " " + c.type;
    if (c.required()) words += " NOT NULL, no default";
    if (c.generated) words += " (generated)";
    return words;
}

// "'a', 'b'": the first few names, each between `quote`s; the rest counted (a sheet may have
// thousands of columns).
std::string listed(const std::vector<std::string>& names, const std::string& quote) {
    // Twelve names, for instance, give the first ten and then " and 2 more".
    constexpr std::size_t shown = 10;
    std::string out;
    for (std::size_t i = 0; i < names.size() && i < shown; ++i)
        out += (i ? ", " : "") + quote + names[i] + quote;
    if (names.size() > shown) out += " and " + std::to_string(names.size() - shown) + " more";
    return out;
}

std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

std::string joined_lines(const std::string& summary, const std::vector<std::string>& lines) {
    std::string out = summary;
    for (const std::string& line : lines) out += "\n" + line;
    return out;
}

// The two lists side by side: each field and the column it would fill, then the columns
// that must be filled and are not.
std::vector<std::string> side_by_side(const column_mapping& mapping, const std::vector<std::string>& fields,
                         const std::vector<int>& skipped, const std::vector<std::string>& first_row) {
    std::vector<std::pair<std::string, std::string>> lines;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        std::string left = std::to_string(k + 1) + ". " + fields[k];
        if (k < first_row.size()) left += " ('" + first_row[k] + "')";
        std::string right;
        if (is_skipped(skipped, k))
            right = "(left out)";
        else if (const table_column* c = mapping.target(k))
            right = column_words(*c);
        else
            right = "(no such column)";
        lines.emplace_back(std::move(left), std::move(right));
    }
    // Columns are compared by their index in the table. An empty target equals no index, so a
    // left-out field never makes a column look filled.
    for (std::size_t i = 0; i < mapping.table.columns.size(); ++i) {
        if (std::find(mapping.targets.begin(), mapping.targets.end(), i) != mapping.targets.end())
            continue;
        const table_column& c = mapping.table.columns[i];
        // A generated column takes no field, so its lack of one is nothing to show.
        if (c.generated) continue;
        lines.emplace_back("(no field)", column_words(c));
    }
    // The heading sets the least width; the longest left side widens it, so that the arrows stand
    // in one column.
    std::size_t width = std::string("sheet field").size();
    for (const auto& line : lines) width = std::max(width, line.first.size());
    std::vector<std::string> out = {"  " + padded("sheet field", width) + "    table column"};
    for (const auto& [left, right] : lines) out.push_back("  " + padded(left, width) + " -> " + right);
    out.push_back("Rename the header in the workbook, rename the field with --field N:name, or "
                  "leave a sheet column out with --skip-field N");
    return out;
}

}  // namespace

// The base is initialized before the members, so joined_lines reads the parameter `lines` before
// the last initializer moves it away.
fields_refused::fields_refused(const std::string& summary, std::vector<std::string> lines)
    : std::runtime_error(joined_lines(summary, lines)), summary(summary), lines(std::move(lines)) {}

namespace {

// The mapping as far as it goes, and what keeps it from the run (empty when nothing does).
std::pair<column_mapping, std::string> matched(existing_table table,
                                               const std::vector<std::string>& fields,
                                               const std::vector<int>& skipped, bool by_name) {
    // The table is moved in first and `t` refers to the copy inside the mapping, since the
    // parameter is empty of use from here on.
    column_mapping mapping{std::move(table), {}};
    const existing_table& t = mapping.table;
    // Holds indexes into the table's columns, not a count of its own: with the second of three
    // columns generated it is {0, 2}, and by position the second field goes to column 2.
    std::vector<std::size_t> writable;
    for (std::size_t i = 0; i < t.columns.size(); ++i)
        if (!t.columns[i].generated) writable.push_back(i);
    std::string fault;
    if (by_name) {
        std::vector<std::string> unmatched;
        for (std::size_t k = 0; k < fields.size(); ++k) {
            // The entry is added before the skip test, so that targets[k] belongs to field k even
            // when earlier fields are left out.
            mapping.targets.emplace_back();
            if (is_skipped(skipped, k)) continue;
            const auto found = std::find_if(writable.begin(), writable.end(), [&](std::size_t i) {
                return same_column_name(t.columns[i].name, fields[k]);
            });
            if (found == writable.end())
                unmatched.push_back(fields[k]);
            else
                mapping.targets.back() = *found;
        }
        // By name, a column without a field is a fault only when it is required(); others may stay
        // out of the INSERT.
        std::vector<std::string> unfilled;
        for (const std::size_t i : writable)
            if (t.columns[i].required() &&
                std::find(mapping.targets.begin(), mapping.targets.end(), i) == mapping.targets.end())
                unfilled.push_back(t.columns[i].name);
        if (!unmatched.empty())
            fault = "the field" + std::string(unmatched.size() == 1 ? " " : "s ") +
                    listed(unmatched, "'") + (unmatched.size() == 1 ? " names" : " name") +
                    " no column of the table";
        // Both faults can hold at once, and are then joined with ", and" so that one refusal tells
        // them together.
        if (!unfilled.empty())
            fault += (fault.empty() ? "" : ", and ") + std::string("the column") +
                     (unfilled.size() == 1 ? " " : "s ") + listed(unfilled, "`") +
                     (unfilled.size() == 1 ? " needs" : " need") +
                     " a value (NOT NULL without a default) that no field gives";
    } else {
        // `next` stops at the last writable column while `given` counts on, so five fields against
        // three columns are reported as 5 and 3.
        std::size_t next = 0;
        std::size_t given = 0;
        for (std::size_t k = 0; k < fields.size(); ++k) {
            mapping.targets.emplace_back();
            if (is_skipped(skipped, k)) continue;
            ++given;
            if (next < writable.size()) mapping.targets.back() = writable[next++];
        }
        // By position the counts must be equal, even where a column has a default. Equal counts
        // also mean that each writable column is filled, so no separate look for required ones is
        // needed.
        if (given != writable.size())
            fault = "the sheet gives " + std::to_string(given) + " field" +
                    (given == 1 ? "" : "s") + " and the table takes " +
                    std::to_string(writable.size()) + " column" +
                    (writable.size() == 1 ? "" : "s") + " by position";
    }
    return {std::move(mapping), fault};
}

}  // namespace

column_mapping map_columns(existing_table table, const std::vector<std::string>& fields,
                           const std::vector<int>& skipped, bool by_name,
                           const std::vector<std::string>& first_row) {
    auto [mapping, fault] = matched(std::move(table), fields, skipped, by_name);
    // The table's name is read from the mapping, because `table` was moved into it by matched().
    if (!fault.empty())
        throw fields_refused("the fields don't fit table `" + mapping.table.name + "`: " + fault +
                                 "; nothing was sent",
                             side_by_side(mapping, fields, skipped, first_row));
    return mapping;
}

column_mapping match_columns(existing_table table, const std::vector<std::string>& fields,
                             const std::vector<int>& skipped, bool by_name) {
    // Only the mapping is kept; fields that found no column have an empty target, just as the
    // left-out ones do.
    return matched(std::move(table), fields, skipped, by_name).first;
}

std::string mapped_columns_text(const column_mapping& mapping) {
    std::string out = " (";
    // A flag rather than `k` decides the comma, since the first field may have no column: targets
    // {none, 0, 2} over columns a, b, c give " (`a`,`c`)".
    bool first = true;
    for (std::size_t k = 0; k < mapping.targets.size(); ++k) {
        const table_column* c = mapping.target(k);
        if (!c) continue;
        if (!first) out += ',';
        first = false;
        out += quoted_name(c->name);
    }
    return out + ")";
}

value_settings mapped_value_settings(const column_mapping& mapping, bool empty_null,
                                     bool errors_null, bool formulas_null) {
    value_settings settings;
    settings.empty_null = empty_null;
    settings.errors_null = errors_null;
    settings.formulas_null = formulas_null;
    // Fields without a column get a form too, marked as skipped, so that both lists keep the
    // sheet's column numbering.
    for (std::size_t k = 0; k < mapping.targets.size(); ++k) {
        const table_column* c = mapping.target(k);
        settings.columns.push_back(c ? form_of_field_type(c->data_type) : value_form::text);
        settings.skipped.push_back(c == nullptr);
    }
    return settings;
}

std::vector<checked_field> mapped_checked_fields(const column_mapping& mapping) {
    std::vector<checked_field> fields;
    for (std::size_t k = 0; k < mapping.targets.size(); ++k) {
        const table_column* c = mapping.target(k);
        if (!c) {
            // A placeholder keeps the later fields at their own index; its default rule stands in
            // for a column's type.
            fields.push_back({"(left out)", field_rule{}});
            continue;
        }
        // The rule is read from the full type, where the value form above needs the data type
        // alone.
        fields.push_back({c->name, read_field_rule({c->name, c->type, ""})});
    }
    return fields;
}

std::vector<std::string> mapping_lines(const column_mapping& mapping,
                                       const std::vector<std::string>& fields) {
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const table_column* c = mapping.target(k);
        lines.push_back(fields[k] + "\t-> " + (c ? quoted_name(c->name) + "\t" + c->type
                                                 : std::string("(left out)")));
    }
    return lines;
}

}  // namespace tabrovia
