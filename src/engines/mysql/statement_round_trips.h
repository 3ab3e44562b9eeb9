#pragma once
// Statement texts sent over an open client-library handle, their results read in step with
// the server, and the handles' owners.

#include <mysql.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mariadb_library.h"

namespace tabrovia {

// An open handle of the client library, with the library it came from.
struct mysql_client {
    const mariadb_library& api;
    MYSQL* m;
};

struct mysql_closer {
    const mariadb_library* api;
    void operator()(MYSQL* m) const { api->close(m); }
};
using mysql_handle = std::unique_ptr<MYSQL, mysql_closer>;

struct result_freer {
    const mariadb_library* api;
    void operator()(MYSQL_RES* r) const { api->free_result(r); }
};
using result_handle = std::unique_ptr<MYSQL_RES, result_freer>;

// Throws mysql_failure with the handle's last error.
[[noreturn]] void fail_on(mysql_client c);

// Sends `text` and reads the results of its statements in turn, up to `count` of them (all
// when `count` is 0), calling `done` after each; reads on to the last result, so that the
// connection stays in step with the server. Throws fewer_results when fewer than `count` came.
void run_statements(mysql_client c, std::string_view text, std::size_t count,
                    const std::function<void(std::size_t)>& done);

// The first column of the rows that `query` returns, as text (NULL as "").
std::vector<std::string> first_column_of(mysql_client c, std::string_view query);

// Every column of the rows that `query` returns, as text (NULL as "").
std::vector<std::vector<std::string>> all_rows_of(mysql_client c, std::string_view query);
// Every column of the rows that `query` returns, as text; NULL as none.
std::vector<std::vector<std::optional<std::string>>> rows_of(mysql_client c,
                                                             std::string_view query);

// The first two columns of the rows of every result set of `text` (NULL as "").
std::vector<std::pair<std::string, std::string>> name_values_of(mysql_client c,
                                                                std::string_view text);

}  // namespace tabrovia
