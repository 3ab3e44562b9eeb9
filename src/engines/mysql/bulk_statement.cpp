/*
 * Collects text values row by row in one buffer and sends them as a single array-bound INSERT. The
 * constructor prepares the statement; callers then add values in column order and call execute,
 * which regroups them by column. Rows stay after execute, so clear comes before the next batch.
 */
#include "bulk_statement.h"

#include <cstring>
#include <stdexcept>

#include "mysql_connection.h"

namespace tabrovia {

namespace {

[[noreturn]] void fail_on(mysql_client c, MYSQL_STMT* stmt) {
    throw mysql_failure(c.api.stmt_error(stmt), c.api.stmt_errno(stmt));
}

}  // namespace

bulk_statement::bulk_statement(mysql_client c, std::string_view insert, std::size_t columns)
    : c_(c), stmt_(c.api.stmt_init(c.m)), columns_(columns) {
    if (!stmt_) tabrovia::fail_on(c);
    if (c_.api.stmt_prepare(stmt_, insert.data(), insert.size()) != 0) {
        // The error is read before the handle is closed, and the handle is closed here because the
        // destructor does not run when a constructor throws.
        const mysql_failure failure(c_.api.stmt_error(stmt_), c_.api.stmt_errno(stmt_));
        c_.api.stmt_close(stmt_);
        throw failure;
    }
}

bulk_statement::~bulk_statement() { c_.api.stmt_close(stmt_); }

void bulk_statement::clear() {
    texts_.clear();
    begins_.clear();
    ends_.clear();
    null_.clear();
}

void bulk_statement::add(std::string_view text) {
    const std::size_t begin = texts_.size();
    texts_ += text;
    add_built(begin);
}

void bulk_statement::add_built(std::size_t begin) {
    // Offsets are kept, not pointers, because texts_ may move as it grows; begin must be its size
    // before the value was appended.
    begins_.push_back(begin);
    ends_.push_back(texts_.size());
    null_.push_back(false);
}

void bulk_statement::add_null() {
    begins_.push_back(texts_.size());
    ends_.push_back(texts_.size());
    null_.push_back(true);
}

unsigned long long bulk_statement::execute() {
    const std::size_t values = begins_.size();
    if (values == 0) return 0;
    if (values % columns_ != 0)
        throw std::logic_error("a bulk INSERT's rows hold " + std::to_string(columns_) +
                               " values each");
    const std::size_t rows = values / columns_;
    pointers_.resize(values);
    lengths_.resize(values);
    indicators_.resize(values);
    // Column-wise: the library reads each parameter's values as arrays, one entry a row.
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t k = 0; k < columns_; ++k) {
            // With 2 columns and 3 rows, the second value of the second row goes from index 3 to
            // index 4.
            const std::size_t from = r * columns_ + k, to = k * rows + r;
            pointers_[to] = texts_.data() + begins_[from];
            lengths_[to] = static_cast<unsigned long>(ends_[from] - begins_[from]);
            indicators_[to] = null_[from] ? STMT_INDICATOR_NULL : STMT_INDICATOR_NONE;
        }
    }
    binds_.assign(columns_, MYSQL_BIND{});
    for (std::size_t k = 0; k < columns_; ++k) {
        binds_[k].buffer_type = MYSQL_TYPE_STRING;
        // The bindings point into member arrays, which, like texts_, must stay unchanged until
        // stmt_execute has returned.
        binds_[k].buffer = pointers_.data() + k * rows;
        binds_[k].length = lengths_.data() + k * rows;
        binds_[k].u.indicator = indicators_.data() + k * rows;
    }
    const unsigned int size = static_cast<unsigned int>(rows);
    if (c_.api.stmt_attr_set(stmt_, STMT_ATTR_ARRAY_SIZE, &size) ||
        c_.api.stmt_bind_param(stmt_, binds_.data()) || c_.api.stmt_execute(stmt_) != 0)
        fail_on(c_, stmt_);
    return c_.api.stmt_affected_rows(stmt_);
}

}  // namespace tabrovia
