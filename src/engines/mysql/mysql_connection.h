#pragma once
// The connection to a MySQL or MariaDB server through which Connect lists the databases, the
// export checks the table names and the transfer executes its statements.
//
// It speaks TCP to the server and port given (also for "localhost"), or to a local server by
// its socket when connection_options name one, with the character set utf8mb4, a connect
// timeout of 15 seconds, read and write timeouts, TLS whenever the server offers it (unless
// told otherwise; what a mode requires is checked before anything is sent, see
// connection_policy.h, which also settles what the option files may fill in), and a session
// whose sql_mode never holds NO_BACKSLASH_ESCAPES (the statement texts escape with
// backslashes). Every failure throws mysql_failure with the server's or the client library's
// message.
//
// The password is never part of a message. It is kept only until a connection has used it:
// open() wipes it once connected. A connection that is closed afterwards (a setting changed)
// opens again only after set_password(); set_password() on an open connection whose password
// was wiped closes it, since the new value can no longer be compared with the old one.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "connection_options.h"

namespace tabrovia {

struct local_rows;
struct load_outcome;
class bulk_statement;

// A failure the server or the client library reported, with its error number.
class mysql_failure : public std::runtime_error {
public:
    mysql_failure(const std::string& message, unsigned int code)
        : std::runtime_error(message), code(code) {}
    // Whether the server said it, rather than the client library (a connection lost, a
    // timeout): the client library's numbers are 2000 to 2999 and from 5000 on.
    bool from_server() const { return code < 2000 || (code >= 3000 && code < 5000); }
    unsigned int code;
};

// A round trip that brought back fewer results than the statements it carried: something on
// the way (a proxy that passes on the first statement of a text) ran only the first `ran`.
class fewer_results : public std::runtime_error {
public:
    fewer_results(std::size_t ran, std::size_t sent)
        : std::runtime_error("the server answered " + std::to_string(ran) + " of the " +
                             std::to_string(sent) + " statements sent in one round trip"),
          ran(ran) {}
    std::size_t ran;
};

class mysql_connection {
public:
    mysql_connection();
    ~mysql_connection();
    mysql_connection(const mysql_connection&) = delete;
    mysql_connection& operator=(const mysql_connection&) = delete;

    // Setting the server, user name, password, port or options to a different value closes
    // an open connection first, so that the next open() uses the new values.
    void set_server(const std::string& host);
    void set_port(int port);
    void set_username(const std::string& user);
    void set_password(const std::string& password);
    // No password of its own: the option files' one when they are read, else none.
    void clear_password();
    void set_options(const connection_options& options);

    // Makes `name` the current database at once on an open connection (an error when the
    // server refuses it); on a closed one it is used by the next open().
    void set_database(const std::string& name);

    // Opens the connection with the settings above; does nothing when it is open already.
    void open();
    bool connected() const;
    // Whether the last open() had a password from the option files (none of its own).
    bool password_from_option_files() const;

    // Where the open connection leads: "HOST:PORT", or the socket's path.
    std::string where() const;
    // Whether the open connection goes by a Unix socket, where() being its path.
    bool over_socket() const;
    // The TLS cipher of the open connection; empty when it is not encrypted.
    std::string tls_cipher() const;

    std::vector<std::string> get_database_names();
    // The current database's tables and views, plain names.
    std::vector<std::string> get_table_names();
    // The first column of the rows that `query` returns, as text.
    std::vector<std::string> first_column(std::string_view query);
    // Every column of the rows that `query` returns, as text; NULL as none.
    std::vector<std::vector<std::optional<std::string>>> rows(std::string_view query);
    // The first two columns of the rows of every result set of `text`, whose statements go in
    // one round trip (NULL as "").
    std::vector<std::pair<std::string, std::string>> name_values(std::string_view text);
    // Whether the server accepts several statements in one round trip.
    bool multi_statements() const;

    // Executes the statements of `text` and returns once the server has run them all; a
    // result set of any of them is read and dropped.
    void exec_sql(std::string_view statement);

    // Sends `count` statements, one after another in `text`, in one round trip, then reads
    // their results in turn, calling `done(i)` once statement i has taken effect. The server
    // runs none after a refused one: the refusal throws, after `done` for each before it.
    // Fewer results than `count` throw fewer_results, after `done` for each that came.
    void exec_batch(std::string_view text, std::size_t count,
                    const std::function<void(std::size_t)>& done);

    // Runs `statement`, a LOAD DATA LOCAL INFILE naming `rows.name`, the server reading the
    // file from `rows` (local_infile.h); needs connection_options::local_infile.
    load_outcome load_local(std::string_view statement, local_rows& rows);

    // Prepares `insert`, an INSERT with one ? a column of `columns`, for many rows to an
    // execution (bulk_statement.h); the statement goes before the connection closes.
    std::unique_ptr<bulk_statement> prepare_bulk(std::string_view insert, std::size_t columns);

private:
    struct impl;
    std::unique_ptr<impl> impl_;
};

}  // namespace tabrovia
