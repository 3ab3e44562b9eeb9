#include "server_target.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "engines/mysql/mysql_connection.h"
#include "engines/mysql/secret_wipe.h"
#include "funcs/statement_texts.h"
#include "password_prompt.h"

namespace tabrovia {

namespace {

// The server refused the login (ER_ACCESS_DENIED_ERROR).
constexpr unsigned int access_denied = 1045;

// The server as the password prompt names it.
std::string server_name(const server_options& server) {
    if (!server.connection.socket.empty()) return server.connection.socket;
    return server.host.empty() ? "localhost" : server.host;
}

// Opens the connection. The password of -p (typed) or -pSECRET comes first, then
// TABROVIA_PASSWORD; without them the option files' password is tried, then MYSQL_PWD (read by
// the client library); when none is found and the server wants one, it is asked for on the
// terminal.
void connect(mysql_connection& con, const server_options& server, const interrupt_watch& signals) {
    const std::string user = server.user.empty() ? "root" : server.user;
    // The connection keeps its own copy, wiped once it has logged in; the one handed to it
    // goes at once.
    const auto hand_over = [&con](std::string& password) {
        con.set_password(password);
        wipe_secret(password);
    };
    const auto typed = [&] {
        std::string password = typed_password(user, server_name(server), signals);
        hand_over(password);
    };
    if (server.password) {
        hand_over(*server.password);
        con.open();
        return;
    }
    if (server.ask_password) {
        typed();
        con.open();
        return;
    }
    // Set but empty, as `TABROVIA_PASSWORD= tabrovia-convert ...` leaves it, it gives no
    // password: the option files' or the terminal's is used.
    if (const char* env = std::getenv("TABROVIA_PASSWORD"); env && *env) {
        con.set_password(env);
        con.open();
        return;
    }
    con.clear_password();
    try {
        con.open();
    } catch (const mysql_failure& e) {
        if (e.code != access_denied || con.password_from_option_files()) throw;
        typed();
        con.open();
    }
}

}  // namespace

void connect_server(terminal_window_values& window, const server_options& server,
                    const interrupt_watch& signals) {
    mysql_connection& con = window.con1();
    con.set_server(server.host);
    con.set_username(server.user);
    con.set_port(server.port);
    con.set_options(server.connection);
    connect(con, server, signals);
}

bool prepare_server(terminal_window_values& window, const server_options& server,
                    if_exists existing, const std::string& table) {
    mysql_connection& con = window.con1();

    // The wizard offers only the databases that the server lists; a name typed here must be
    // one of them.
    const std::vector<std::string> databases = con.get_database_names();
    if (std::find(databases.begin(), databases.end(), server.database) == databases.end())
        throw std::runtime_error("there is no database \"" + server.database + "\" on " +
                                 con.where() + " that user " +
                                 (server.user.empty() ? "root" : server.user) + " can see");
    con.set_database(server.database);

    // Exact comparison: a name that differs from an existing table only in letter case is
    // not reported.
    const std::vector<std::string> tables = con.get_table_names();
    if (std::find(tables.begin(), tables.end(), table) == tables.end()) return true;
    switch (existing) {
    case if_exists::fail:
        window.notice("The table \"" + table +
                      "\" is already exists in the selected database, Please choose another "
                      "table name! (--if-exists replace or append)");
        return false;
    case if_exists::replace:
        window.say("the table `" + table + "` exists in " + server.database +
                   ": it is dropped and made anew");
        return true;
    case if_exists::append:
    case if_exists::truncate:
    case if_exists::upsert:
    case if_exists::update:
    case if_exists::insert_new:
        window.rows_before_run = std::stoll(con.first_column(count_rows_text(table)).at(0));
        return true;
    }
    return true;
}

}  // namespace tabrovia
