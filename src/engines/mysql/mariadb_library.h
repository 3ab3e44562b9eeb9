#pragma once
// MariaDB Connector/C, loaded when a connection is first opened rather than when the program
// starts. With the TLS libraries behind it, loading it takes longer than a small dump takes
// to write, and a dump to a file needs none of it. The library stays loaded once it is: it
// keeps its plugins for the whole process. What is taken from it is the entry points that
// the connection, its TLS policy and its statement round trips call.

#include <mysql.h>

#include "../loaded_library.h"

namespace tabrovia {

class mariadb_library {
public:
    // Loads the library, or finds it loaded; throws std::runtime_error naming it when it can't
    // be loaded or lacks an entry point.
    mariadb_library();

    decltype(&mysql_init) init;
    decltype(&mysql_options) options;
    decltype(&mysql_optionsv) optionsv;
    decltype(&mysql_get_optionv) get_optionv;
    decltype(&mysql_real_connect) real_connect;
    decltype(&mysql_close) close;
    decltype(&mysql_select_db) select_db;
    decltype(&mysql_error) error;
    decltype(&mysql_errno) error_number;
    decltype(&mysql_get_host_info) get_host_info;
    decltype(&mysql_get_ssl_cipher) get_ssl_cipher;
    decltype(&mysql_get_client_info) get_client_info;
    decltype(&mysql_client_register_plugin) client_register_plugin;
    decltype(&mysql_real_query) real_query;
    decltype(&mysql_next_result) next_result;
    decltype(&mysql_field_count) field_count;
    decltype(&mysql_store_result) store_result;
    decltype(&mysql_free_result) free_result;
    decltype(&mysql_fetch_row) fetch_row;
    decltype(&mysql_fetch_lengths) fetch_lengths;
    decltype(&mysql_num_rows) num_rows;
    decltype(&mysql_num_fields) num_fields;
    decltype(&mysql_warning_count) warning_count;
    decltype(&mysql_affected_rows) affected_rows;
    decltype(&mysql_set_local_infile_handler) set_local_infile_handler;
    decltype(&mysql_stmt_init) stmt_init;
    decltype(&mysql_stmt_prepare) stmt_prepare;
    decltype(&mysql_stmt_attr_set) stmt_attr_set;
    decltype(&mysql_stmt_bind_param) stmt_bind_param;
    decltype(&mysql_stmt_execute) stmt_execute;
    decltype(&mysql_stmt_affected_rows) stmt_affected_rows;
    decltype(&mysql_stmt_warning_count) stmt_warning_count;
    decltype(&mysql_stmt_errno) stmt_errno;
    decltype(&mysql_stmt_error) stmt_error;
    decltype(&mysql_stmt_close) stmt_close;

private:
    loaded_library library_;
};

}  // namespace tabrovia
