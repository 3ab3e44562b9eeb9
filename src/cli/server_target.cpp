#include "server_target.h"

#include <algorithm>
#include <stdexcept>

#include "engines/mysql/mysql_connection.h"

namespace tabrovia {

bool prepare_server(main_window_values& window, const server_options& server,
                    const std::string& password, const std::string& table) {
    mysql_connection& con = window.con1();
    con.set_server(server.host);
    con.set_username(server.user);
    con.set_password(password);
    con.set_port(server.port);
    con.open();

    // The wizard offers only the databases that the server lists; a name typed here must be
    // one of them.
    const std::vector<std::string> databases = con.get_database_names();
    if (std::find(databases.begin(), databases.end(), server.database) == databases.end())
        throw std::runtime_error("there is no database \"" + server.database + "\" on " +
                                 server.host + ":" + std::to_string(server.port) +
                                 " that user " + server.user + " can see");
    con.set_database(server.database);

    // Exact comparison: a name that differs from an existing table only in letter case is
    // not reported.
    const std::vector<std::string> tables = con.get_table_names();
    if (std::find(tables.begin(), tables.end(), table) != tables.end()) {
        window.notice("The table \"" + table +
                      "\" is already exists in the selected database, Please choose another "
                      "table name! ");
        return false;
    }
    return true;
}

}  // namespace tabrovia
