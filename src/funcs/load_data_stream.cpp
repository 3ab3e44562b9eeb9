#include "load_data_stream.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <random>

#include "../engines/cell_address.h"
#include "../engines/mysql/local_infile.h"
#include "../engines/mysql/mysql_connection.h"
#include "insert_values.h"
#include "main_window_values.h"
#include "statement_batches.h"
#include "statement_texts.h"

namespace tabrovia {

namespace {

// How many warnings a refusal names: the first few say what is wrong.
constexpr int named_warnings = 5;

// Appends the raw text of the quoted SQL text `literal` (quotes included, escaped as
// append_escaped escapes) as a LOAD DATA field.
void append_quoted_as_field(std::string& out, std::string_view literal) {
    const std::string_view inner = literal.substr(1, literal.size() - 2);
    for (std::size_t i = 0; i < inner.size(); ++i) {
        const char c = inner[i];
        if (c == '\\' && i + 1 < inner.size()) {
            const char e = inner[++i];
            // \\, \0 and \r read the same in both; a quote needs no escape in a field.
            if (e == '\'') {
                out += '\'';
            } else {
                out += '\\';
                out += e;
            }
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
}

// A name for the rows' file that differs from run to run: the server must echo it to be
// served.
std::string rows_file_name() {
    static constexpr char hex[] = "0123456789abcdef";
    std::random_device random;
    std::string name = "tabrovia-rows-";
    for (int i = 0; i < 12; ++i) name += hex[random() % 16];
    return name;
}

// The column that a warning's message names: 'name', or `db`.`table`.`name` as MariaDB
// writes it.
std::string warned_column(const std::string& message) {
    const std::size_t at = message.find("column ");
    if (at == std::string::npos) return {};
    std::size_t p = at + 7;
    if (p < message.size() && message[p] == '\'') {
        const std::size_t end = message.find('\'', p + 1);
        return end == std::string::npos ? std::string() : message.substr(p + 1, end - p - 1);
    }
    std::string last;
    while (p < message.size() && message[p] == '`') {
        const std::size_t end = message.find('`', p + 1);
        if (end == std::string::npos) break;
        last = message.substr(p + 1, end - p - 1);
        p = end + 1;
        if (p < message.size() && message[p] == '.') ++p;
    }
    return last;
}

// The line of the load that a warning's message names (" at row N", counted from 1); 0 when
// it names none.
std::size_t warned_line(std::string& message) {
    const std::size_t at = message.rfind(" at row ");
    if (at == std::string::npos) return 0;
    try {
        const std::size_t line = std::stoul(message.substr(at + 8));
        message.resize(at);
        return line;
    } catch (const std::exception&) {
        return 0;
    }
}

// The rows of the load in progress, served to the handler as the server reads them.
class chunk_reader {
public:
    chunk_reader(row_statements& statements, chunk_limits limits, main_window_values& window)
        : statements_(statements), limits_(limits), window_(window) {}

    void begin_chunk() {
        rows_.clear();
        kept_.clear();
        ends_.clear();
        bytes_ = 0;
    }
    std::size_t read(char* out, std::size_t size) {
        if (at_ == lines_.size() && !fill()) return 0;
        const std::size_t n = std::min(size, lines_.size() - at_);
        std::copy_n(lines_.data() + at_, n, out);
        at_ += n;
        return n;
    }
    bool ended() const { return ended_; }
    // Whether any row has been taken for the load.
    bool touched() const { return touched_; }
    // The sheet rows of this chunk's lines, counted from the used range's first row.
    const std::vector<int>& rows() const { return rows_; }
    // This chunk's lines, and where each ends, kept to find a line that a warning names none
    // of.
    std::string_view lines() const { return kept_; }
    const std::vector<std::size_t>& ends() const { return ends_; }

private:
    // The lines of the next statement's rows; false at the chunk's end or the sheet's.
    bool fill() {
        lines_.clear();
        at_ = 0;
        touched_ = true;
        if (ended_ || rows_.size() >= limits_.rows || bytes_ >= limits_.bytes) return false;
        const std::optional<row_statement> s = statements_.next();
        if (!s) {
            ended_ = true;
            return false;
        }
        for (const row_place& p : s->places) {
            append_load_data_line(lines_, s->text.substr(p.begin, p.end - p.begin));
            rows_.push_back(p.row);
            ends_.push_back(kept_.size() + lines_.size());
        }
        kept_ += lines_;
        bytes_ += lines_.size();
        window_.set_gauge_position(s->last_row);
        window_.process_pending_messages();
        return true;
    }

    row_statements& statements_;
    chunk_limits limits_;
    main_window_values& window_;
    std::string lines_;
    std::size_t at_ = 0;
    std::vector<int> rows_;
    std::string kept_;
    std::vector<std::size_t> ends_;
    std::uint64_t bytes_ = 0;
    bool ended_ = false;
    bool touched_ = false;
};

// Whether the first of a load's warnings names its line: a duplicate key's names none.
bool first_warning_placed(const std::vector<std::vector<std::optional<std::string>>>& warnings) {
    if (warnings.empty() || warnings.front().size() < 3) return true;
    std::string message = warnings.front()[2].value_or("");
    return warned_line(message) != 0;
}

// The line (from 1) of the chunk's `lines` whose load first warns, loaded again from the
// savepoint the chunk began at: the lines before the one at fault go in, the rest is halved
// until one line is left. About twice the chunk's work, and only once a load has failed.
std::size_t first_warned_line(mysql_connection& con, const std::string& statement,
                              local_rows& rows, std::string_view& serving,
                              std::string_view lines, const std::vector<std::size_t>& ends) {
    con.exec_sql("ROLLBACK TO SAVEPOINT tabrovia_chunk");
    std::size_t lo = 0, hi = ends.size();
    while (hi - lo > 1) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const std::size_t from = lo == 0 ? 0 : ends[lo - 1];
        serving = lines.substr(from, ends[mid - 1] - from);
        con.exec_sql("SAVEPOINT tabrovia_part");
        if (con.load_local(statement, rows).warnings > 0) {
            con.exec_sql("ROLLBACK TO SAVEPOINT tabrovia_part");
            hi = mid;
        } else {
            lo = mid;
        }
    }
    return lo + 1;
}

}  // namespace

std::vector<int> sheet_columns_of(const workbook& book, const used_range& range) {
    std::vector<int> columns;
    for (int c = 1; c <= range.cols; ++c) columns.push_back(book.sheet_column(range, c));
    return columns;
}

namespace {

// The refusal that a load's warnings make: each named by its cell where the server says the
// row and column, the first row as the one at fault. The first warning, where it names no
// line, is taken as line `located` (from 1; 0 for none).
statement_refused warnings_refusal(const std::vector<std::vector<std::optional<std::string>>>& warnings,
                                   unsigned count, const load_data_target& target,
                                   const std::vector<int>& rows, std::size_t located) {
    std::string text;
    int first_row = rows.empty() ? 0 : rows.front();
    int last_row = rows.empty() ? 0 : rows.back();
    bool placed = false;
    for (const std::vector<std::optional<std::string>>& w : warnings) {
        std::string message = w.size() > 2 ? w[2].value_or("") : std::string();
        std::size_t line = warned_line(message);
        if (line == 0 && &w == &warnings.front()) line = located;
        std::string place;
        if (line >= 1 && line <= rows.size()) {
            const int row = rows[line - 1];
            if (!placed) first_row = last_row = row;
            placed = true;
            const std::string column = warned_column(message);
            const auto field = column.empty() ? target.column_names.end()
                                              : std::find(target.column_names.begin(),
                                                          target.column_names.end(), column);
            const int sheet_row = target.range.first_row + row - 1;
            const auto k = static_cast<std::size_t>(field - target.column_names.begin());
            place = field == target.column_names.end()
                        ? "row " + std::to_string(sheet_row)
                        : "cell " + cell_address(sheet_row, k < target.sheet_columns.size()
                                                                ? target.sheet_columns[k]
                                                                : target.range.first_col +
                                                                      static_cast<int>(k));
        }
        if (!text.empty()) text += "; ";
        text += place.empty() ? message : place + ": " + message;
    }
    if (count > warnings.size())
        text += "; and " + std::to_string(count - warnings.size()) + " more";
    statement_refused refusal(
        "LOAD DATA LOCAL would have stored values changed or skipped rows, so it was rolled "
        "back: " + text,
        first_row, last_row);
    return refusal;
}

}  // namespace

void append_load_data_line(std::string& out, std::string_view values) {
    for (std::size_t at = 0;;) {
        const std::size_t end = insert_value_end(values, at);
        const std::string_view value = values.substr(at, end - at);
        if (value == "NULL")
            out += "\\N";
        else if (!value.empty() && value.front() == '\'')
            append_quoted_as_field(out, value);
        else
            out += value;
        if (end >= values.size()) break;
        out += '\t';
        at = end + 1;
    }
    out += '\n';
}

void load_data_rows(mysql_connection& con, row_statements& statements,
                    const load_data_target& target, chunk_limits limits,
                    main_window_values& window,
                    const std::function<void(const row_statement&)>& counted) {
    chunk_reader reader(statements, limits, window);
    // Lines served again in place of the reader's, while a warned line is looked for.
    std::optional<std::string_view> again;
    local_rows rows{rows_file_name(), [&](char* out, std::size_t size) {
                        if (!again) return reader.read(out, size);
                        const std::size_t n = std::min(size, again->size());
                        std::copy_n(again->data(), n, out);
                        again->remove_prefix(n);
                        return n;
                    }};
    const std::string statement = load_data_text(rows.name, target.table, target.columns);
    row_statement pending{0, 0, 0, {}};
    const auto commit = [&] {
        if (!target.held) con.exec_sql("COMMIT");
        if (pending.rows > 0) counted(pending);
        pending = {0, 0, 0, {}};
    };
    if (!target.held) con.exec_sql("START TRANSACTION");
    try {
        while (!reader.ended()) {
            reader.begin_chunk();
            // Where a warned line that the warning does not name is looked for from.
            con.exec_sql("SAVEPOINT tabrovia_chunk");
            load_outcome outcome;
            try {
                outcome = con.load_local(statement, rows);
            } catch (const mysql_failure& e) {
                if (!e.from_server() || reader.touched()) throw;
                throw load_data_refused(e.what());
            }
            const std::vector<int>& lines = reader.rows();
            if (outcome.warnings > 0) {
                const auto warnings = con.rows("SHOW WARNINGS LIMIT " + std::to_string(named_warnings));
                std::size_t located = 0;
                if (!first_warning_placed(warnings) && !lines.empty()) {
                    again.emplace();
                    located = first_warned_line(con, statement, rows, *again, reader.lines(),
                                                reader.ends());
                }
                throw warnings_refusal(warnings, outcome.warnings, target, lines, located);
            }
            if (lines.empty()) continue;
            if (outcome.rows != lines.size())
                throw statement_refused("The server took " + std::to_string(outcome.rows) +
                                            " of the " + std::to_string(lines.size()) +
                                            " rows of a LOAD DATA LOCAL; it was rolled back",
                                        lines.front(), lines.back());
            if (pending.rows == 0) pending.first_row = lines.front();
            pending.last_row = lines.back();
            pending.rows += static_cast<int>(lines.size());
            if (target.held) {
                commit();
            } else if (target.commit_each_chunk && !reader.ended()) {
                commit();
                con.exec_sql("START TRANSACTION");
            }
        }
        commit();
    } catch (...) {
        // The holder of the transaction takes it back.
        if (target.held) throw;
        try {
            con.exec_sql("ROLLBACK");
        } catch (const std::exception&) {
            // The fault that ended the load is the one to tell; the server rolls back with
            // the connection.
        }
        throw;
    }
}

}  // namespace tabrovia
