#pragma once
// The connection to a MySQL or MariaDB server through which Connect lists the databases, the
// export checks the table names and the transfer executes its statements.
//
// It always speaks TCP to the server and port given (also for "localhost"), with the character
// set utf8mb4, a connect timeout of 15 seconds, and a session whose sql_mode never holds
// NO_BACKSLASH_ESCAPES (the statement texts escape with backslashes). Every failure throws
// std::runtime_error with the server's or the client library's message.
//
// The password is never part of a message. It is kept only until a connection has used it:
// open() wipes it once connected. A connection that is closed afterwards (a setting changed)
// opens again only after set_password(); set_password() on an open connection whose password
// was wiped closes it, since the new value can no longer be compared with the old one.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tabrovia {

class mysql_connection {
public:
    mysql_connection();
    ~mysql_connection();
    mysql_connection(const mysql_connection&) = delete;
    mysql_connection& operator=(const mysql_connection&) = delete;

    // Setting the server, user name, password or port to a different value closes an open
    // connection first, so that the next open() uses the new values.
    void set_server(const std::string& host);
    void set_port(int port);
    void set_username(const std::string& user);
    void set_password(const std::string& password);

    // Makes `name` the current database at once on an open connection (an error when the
    // server refuses it); on a closed one it is used by the next open().
    void set_database(const std::string& name);

    // Opens the connection with the settings above; does nothing when it is open already.
    void open();
    bool connected() const;

    std::vector<std::string> get_database_names();
    // The current database's tables and views, plain names.
    std::vector<std::string> get_table_names();

    // Executes one statement and returns once the server has run it.
    void exec_sql(std::string_view statement);

private:
    struct impl;
    std::unique_ptr<impl> impl_;
};

}  // namespace tabrovia
