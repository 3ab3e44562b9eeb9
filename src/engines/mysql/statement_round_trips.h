#pragma once
// Statement texts sent over an open client-library handle, their results read in step with
// the server, and the handles' owners.

#include <mysql.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tabrovia {

struct mysql_closer {
    void operator()(MYSQL* m) const { mysql_close(m); }
};
using mysql_handle = std::unique_ptr<MYSQL, mysql_closer>;

struct result_freer {
    void operator()(MYSQL_RES* r) const { mysql_free_result(r); }
};
using result_handle = std::unique_ptr<MYSQL_RES, result_freer>;

// Throws mysql_failure with the handle's last error.
[[noreturn]] void fail_on(MYSQL* m);

// Sends `text` and reads the results of its statements in turn, up to `count` of them (all
// when `count` is 0), calling `done` after each; reads on to the last result, so that the
// connection stays in step with the server.
void run_statements(MYSQL* m, std::string_view text, std::size_t count,
                    const std::function<void(std::size_t)>& done);

// The first column of the rows that `query` returns, as text (NULL as "").
std::vector<std::string> first_column_of(MYSQL* m, std::string_view query);

// The first two columns of the rows of every result set of `text` (NULL as "").
std::vector<std::pair<std::string, std::string>> name_values_of(MYSQL* m, std::string_view text);

}  // namespace tabrovia
