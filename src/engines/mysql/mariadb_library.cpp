#include "mariadb_library.h"

namespace tabrovia {

mariadb_library::mariadb_library()
    : library_(TABROVIA_MARIADB_SONAME, "it is needed to reach a MySQL or MariaDB server") {
    library_.take(init, "mysql_init");
    library_.take(options, "mysql_options");
    library_.take(optionsv, "mysql_optionsv");
    library_.take(get_optionv, "mysql_get_optionv");
    library_.take(real_connect, "mysql_real_connect");
    library_.take(close, "mysql_close");
    library_.take(select_db, "mysql_select_db");
    library_.take(error, "mysql_error");
    library_.take(error_number, "mysql_errno");
    library_.take(get_host_info, "mysql_get_host_info");
    library_.take(get_ssl_cipher, "mysql_get_ssl_cipher");
    library_.take(get_client_info, "mysql_get_client_info");
    library_.take(client_register_plugin, "mysql_client_register_plugin");
    library_.take(real_query, "mysql_real_query");
    library_.take(next_result, "mysql_next_result");
    library_.take(field_count, "mysql_field_count");
    library_.take(store_result, "mysql_store_result");
    library_.take(free_result, "mysql_free_result");
    library_.take(fetch_row, "mysql_fetch_row");
    library_.take(fetch_lengths, "mysql_fetch_lengths");
    library_.take(num_rows, "mysql_num_rows");
    library_.take(num_fields, "mysql_num_fields");
    library_.take(warning_count, "mysql_warning_count");
    library_.take(affected_rows, "mysql_affected_rows");
    library_.take(set_local_infile_handler, "mysql_set_local_infile_handler");
    library_.take(stmt_init, "mysql_stmt_init");
    library_.take(stmt_prepare, "mysql_stmt_prepare");
    library_.take(stmt_attr_set, "mysql_stmt_attr_set");
    library_.take(stmt_bind_param, "mysql_stmt_bind_param");
    library_.take(stmt_execute, "mysql_stmt_execute");
    library_.take(stmt_affected_rows, "mysql_stmt_affected_rows");
    library_.take(stmt_warning_count, "mysql_stmt_warning_count");
    library_.take(stmt_errno, "mysql_stmt_errno");
    library_.take(stmt_error, "mysql_stmt_error");
    library_.take(stmt_close, "mysql_stmt_close");
}

}  // namespace tabrovia
