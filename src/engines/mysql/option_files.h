#pragma once
// Which option files the client library reads for a connection, as the MySQL tools choose
// them: the usual ones, one file alone (--defaults-file), or the usual ones with one more
// (--defaults-extra-file).

#include <mysql.h>

#include "connection_options.h"

namespace tabrovia {

// Lives until mysql_real_connect has read the files: the list of an extra file is a file of
// its own, closed with this object.
class option_files {
public:
    // Sets `m` to read the [client] group of the files that `options` names. Throws
    // std::runtime_error naming a file the user gave that can't be read.
    option_files(MYSQL* m, const connection_options& options);
    ~option_files();
    option_files(const option_files&) = delete;
    option_files& operator=(const option_files&) = delete;

private:
    int list_fd_ = -1;
};

}  // namespace tabrovia
