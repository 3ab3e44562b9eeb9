#pragma once
// MariaDB's array binding (COM_STMT_BULK_EXECUTE, MariaDB 10.2.7 on): one prepared INSERT
// executed for many rows in one round trip, the server parsing its text once. Every value is
// bound as text, in the form the INSERT's own text gives it, or as NULL: the server then
// stores what the statement text would have stored.

#include <mysql.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "statement_round_trips.h"

namespace tabrovia {

class bulk_statement {
public:
    // Prepares `insert`, an INSERT with one ? a column of `columns`. Throws mysql_failure.
    bulk_statement(mysql_client c, std::string_view insert, std::size_t columns);
    ~bulk_statement();
    bulk_statement(const bulk_statement&) = delete;
    bulk_statement& operator=(const bulk_statement&) = delete;

    // The rows of the next execution start afresh; the buffers are kept.
    void clear();
    // The next value of the row being added (rows one after another, their values in
    // column order): its text, or NULL.
    void add(std::string_view text);
    void add_null();
    // The text of the next value, built in place: append to it, then add_built().
    std::string& building() { return texts_; }
    void add_built(std::size_t begin);

    // Executes the statement once for every row added; returns the rows the server took.
    // Throws mysql_failure with the server's words.
    unsigned long long execute();

private:
    mysql_client c_;
    MYSQL_STMT* stmt_;
    std::size_t columns_;
    std::string texts_;                 // every value's bytes, one after another
    std::vector<std::size_t> begins_;   // each value's start in texts_, row after row
    std::vector<std::size_t> ends_;     // its end; equal to begin and null_ true for NULL
    std::vector<bool> null_;
    // The arrays the library reads, column after column.
    std::vector<char*> pointers_;
    std::vector<unsigned long> lengths_;
    std::vector<char> indicators_;
    std::vector<MYSQL_BIND> binds_;
};

}  // namespace tabrovia
