#pragma once
// The [client] groups of the MySQL option files (my.cnf), read as the client library reads
// them: its groups, its files in its order, !include and !includedir. Tabrovia reads them
// itself rather than leaving it to the client library at connect time, where they would
// override what the command line or the window chose (TLS, allowed authentication).

#include <map>
#include <string>
#include <vector>

#include "connection_options.h"

namespace tabrovia {

// Option name (with '-' for '_') to value; an option given without a value maps to "". Where
// several files or lines give one, the last read wins.
using client_option_values = std::map<std::string, std::string>;

// The files the client library reads, in its order, whether or not they exist: /etc/my.cnf,
// /etc/mysql/my.cnf, my.cnf in $MARIADB_HOME (else $MYSQL_HOME), ~/.my.cnf.
std::vector<std::string> standard_option_files();

// The files a connection with `options` reads: the one of --defaults-file alone, else the
// usual ones with the one of --defaults-extra-file read after the system's files and before
// the user's ~/.my.cnf, as the MySQL tools place it. Throws std::runtime_error naming a file
// the user named that can't be read, rather than connecting with settings the user did not
// mean.
std::vector<std::string> option_files_to_read(const connection_options& options);

// The options of the groups the mariadb client reads ([client], [client-server],
// [client-mariadb], [mysql], [mariadb-client]) of `files`, read in turn; a file that does not
// exist or can't be read is passed over, a '#' outside quotes begins a comment. Throws
// std::runtime_error naming the files when they include each other in a loop.
client_option_values read_client_options(const std::vector<std::string>& files);

}  // namespace tabrovia
