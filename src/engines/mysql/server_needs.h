#pragma once
// What a server needs of a table and of the statements sent to it, learned once after
// connecting, in one round trip, and handed to the run as data: whether it is a node of a
// Galera cluster (which replicates the rows of InnoDB tables only), the engines it offers,
// whether every table must have a primary key, the largest packet it takes, and whether it
// takes several statements in one round trip (offered, and not refused on the way by a proxy:
// the question itself is the first text of two statements).

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

namespace tabrovia {

class mysql_connection;

struct server_needs {
    bool galera = false;       // @@wsrep_on
    std::string wsrep_mode;    // @@wsrep_mode, upper case
    std::string default_engine;
    std::set<std::string> engines;           // offered (SUPPORT YES or DEFAULT), upper case
    std::set<std::string> disabled_engines;  // @@disabled_storage_engines, upper case
    // sql_require_primary_key (MySQL), innodb_force_primary_key (MariaDB, InnoDB tables),
    // or REQUIRED_PRIMARY_KEY in wsrep_mode.
    bool primary_key_required = false;
    bool innodb_primary_key_required = false;
    std::size_t max_allowed_packet = std::size_t{16} << 20;
    bool multi_statements = true;
    // Whether the server takes LOAD DATA LOCAL (local_infile: MariaDB's default is ON,
    // MySQL 8's OFF), and whether it is MariaDB (@@version).
    bool local_infile = false;
    bool mariadb = false;
    // The most one transaction may hold, where the server says it or is known to have a
    // limit, 0 for none: Galera's wsrep_max_ws_rows and wsrep_max_ws_size (on a node of a
    // cluster), Group Replication's group_replication_transaction_size_limit, TiDB's
    // txn-total-size-limit; with the name of what sets it.
    std::uint64_t transaction_rows_limit = 0;
    std::uint64_t transaction_bytes_limit = 0;
    std::string transaction_rows_name;
    std::string transaction_bytes_name;

    bool offers(const std::string& engine) const;
};

server_needs learn_server_needs(mysql_connection& con);

// Whether an engine takes a refused statement back whole (InnoDB); MyISAM, Aria, MEMORY and
// the like keep the rows of an INSERT before the one refused.
bool transactional_engine(const std::string& engine);

// The engine a new table gets, and the line that says why when it is not the one the user
// would expect.
struct engine_choice {
    std::string engine;
    std::string why;  // empty when there is nothing to say
};

// `asked` is the user's --engine (empty for none; the dump's own engine, MyISAM, is then
// the wish). Throws, before anything is sent, for an engine the server does not offer and
// for MyISAM asked into a Galera node, whose other nodes would not get the rows.
engine_choice choose_engine(const server_needs& needs, const std::string& asked);

// Throws when the server requires a primary key of every table (of InnoDB ones, for
// `engine` InnoDB) and the run gives none.
void check_primary_key(const server_needs& needs, const std::string& engine, bool has_key);

}  // namespace tabrovia
