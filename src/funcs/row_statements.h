#pragma once
// The INSERT texts of a worksheet's rows with data, one row or a few to a statement. The cells
// are read and turned into text a little ahead of delivery, on threads of their own, so that
// this overlaps with writing or sending the rows before: the sheet is cut into spans of rows,
// and where the reader gives second readers, one thread a core makes every so many spans, each
// with a reader of its own. Each statement is put together as it is taken. They come out in
// row order; an error that making a row raised comes out after every row before it, as if the
// rows were made one by one on delivery.

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "../engines/workbook.h"
#include "field_value.h"
#include "locale_format.h"

namespace tabrovia {

// A statement's text grows past this only for a single row that is larger: servers refuse
// packets beyond max_allowed_packet, whose default is well above it.
constexpr std::size_t max_statement_bytes = std::size_t{1} << 20;

// Where one row's values stand in its statement's text, as the INSERT lists them.
struct row_place {
    int row;  // counted from the used range's first row
    std::size_t begin;
    std::size_t end;
};

struct row_statement {
    int first_row;  // counted from the used range's first row
    int last_row;
    int rows;  // rows with data in the statement
    std::string_view text;
    // Each row's place, so that a statement refused whole can be sent again a row at a time
    // and its values streamed in another form; valid as the text is.
    std::span<const row_place> places = {};
};

// The INSERT of row `i` of `statement` alone, into `out`.
void single_row_insert(std::string& out, const row_statement& statement, std::size_t i);

class row_statements {
public:
    // Starts making the statements of rows `first_row` to the last of `range`, of the active
    // worksheet of `book` (named `sheet_name` in errors), into table `table`, each value in the
    // form that `values` gives its column, up to `rows_per_insert` rows to a statement, with
    // `columns` (insert_columns_text) after the table's name. Nothing else may use `book`
    // until this is gone.
    row_statements(workbook& book, std::string sheet_name, const used_range& range, int first_row,
                   const std::string& table, const locale_format& loc, value_settings values,
                   int rows_per_insert = 1, std::string_view columns = {});
    // Stops making rows, wherever it is.
    ~row_statements() = default;
    row_statements(const row_statements&) = delete;
    row_statements& operator=(const row_statements&) = delete;

    // The next statement, or none after the last; the text stays valid until the next call.
    // It holds up to rows_per_insert rows, fewer where more would pass the statement limit
    // (max_statement_bytes unless limited below it).
    // Throws what making a row threw (a conversion_error names its cell), once the rows
    // before it have been taken.
    std::optional<row_statement> next();

    // A server that takes smaller packets (max_allowed_packet) gets smaller statements.
    void limit_statement_bytes(std::size_t bytes) { statement_limit_ = bytes; }

private:
    // The SQL values of the rows with data of one span.
    struct batch {
        std::vector<int> rows;
        std::string texts;              // each row's values, as an INSERT lists them
        std::vector<std::size_t> ends;  // where each row's values end
        std::exception_ptr error;       // what ended the span's rows after these
    };

    void make(std::stop_token stop, workbook& book, int first_span, int step);
    // `row`: the maker's room for the cells of the row it makes.
    void make_span(std::stop_token stop, workbook& book, int span, std::vector<cell_value>& row,
                   batch& filling);
    batch spare_batch();
    bool take_batch();
    void append_row_values();

    workbook& book_;
    std::string sheet_name_;
    used_range range_;
    int first_row_;
    std::string insert_head_;  // "insert into `table` values(", made once
    const locale_format loc_;  // a copy: the statements may outlive the caller's locale
    value_settings values_;
    int rows_per_insert_;
    std::size_t statement_limit_ = max_statement_bytes;
    int span_rows_;
    int spans_;
    std::vector<std::unique_ptr<workbook>> more_readers_;  // one for each maker but the first

    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::map<int, batch> made_;  // by span: made and not yet taken
    std::vector<batch> spare_;   // taken and done with, kept for their buffers
    int next_span_ = 0;          // the span next() takes next
    int failed_span_ = -1;       // the first span whose making failed, once known

    batch taking_;  // the batch whose rows next() hands out
    std::size_t taken_ = 0;
    std::exception_ptr taken_error_;  // an error that ended the rows, thrown once they are out
    std::string statement_;
    std::vector<row_place> places_;  // of statement_'s rows

    std::vector<std::jthread> makers_;  // last: started once everything they use exists
};

}  // namespace tabrovia
