#pragma once
// The [client] groups of the MySQL option files (my.cnf), read as the client library reads
// them: its groups, its files in its order, !include and !includedir. Tabrovia reads them
// itself rather than leaving it to the client library at connect time, where they would
// override what the command line or the window chose (TLS, allowed authentication).

#include <map>
#include <string>
#include <vector>

namespace tabrovia {

// Option name (with '-' for '_') to value; an option given without a value maps to "". Where
// several files or lines give one, the last read wins.
using client_option_values = std::map<std::string, std::string>;

// The files the client library reads, in its order, whether or not they exist: /etc/my.cnf,
// /etc/mysql/my.cnf, my.cnf in $MARIADB_HOME (else $MYSQL_HOME), ~/.my.cnf.
std::vector<std::string> standard_option_files();

// The options of the groups [client], [client-server] and [client-mariadb] of `files`, read
// in turn; a file that does not exist or can't be read is passed over.
client_option_values read_client_options(const std::vector<std::string>& files);

}  // namespace tabrovia
