#pragma once
// The private MariaDB server that `make test` starts (scripts/test-server.sh): its coordinates
// come from TABROVIA_TEST_MYSQL_HOST, _PORT, _USER and _PASSWORD (and _SOCKET and _SSL_CA). Tests that need it derive
// from server_test (or use it with TEST_F); they skip, saying why, when the variables are
// absent, as when ctest is run by hand without the server.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engines/mysql/mysql_connection.h"

namespace tabrovia {

struct test_server {
    std::string host;
    int port = 0;
    std::string user;
    std::string password;
    std::string socket;  // its Unix socket, empty when not known
    std::string ssl_ca;  // the CA that signed its TLS certificate, empty when not known

    // The coordinates from the environment, or nothing when they are not all set.
    static std::optional<test_server> from_environment();

    // Sets the coordinates on `con` and opens it.
    void connect(mysql_connection& con) const;
};

// The rows of a query run in `database` of `server`, each column as text (NULL reads as
// "NULL"), around mysql_connection.
std::vector<std::vector<std::string>> query_database(const test_server& server,
                                                     const std::string& database,
                                                     const std::string& sql);

// A database of its own for one test, with a name no other test process uses; dropped when it
// goes out of scope.
class scratch_database {
public:
    explicit scratch_database(const test_server& server);
    ~scratch_database();
    scratch_database(const scratch_database&) = delete;
    scratch_database& operator=(const scratch_database&) = delete;

    const std::string& name() const { return name_; }

    // The rows of a query run in this database, each column as text (NULL reads as "NULL").
    // Goes around mysql_connection so that the checks do not depend on the code under test.
    std::vector<std::vector<std::string>> query(const std::string& sql) const;

    // Executes one statement in this database, also around mysql_connection.
    void execute(const std::string& sql) const;

private:
    const test_server& server_;
    std::string name_;
};

// The stock client with no option of its own, in the plain C locale, fed the script on its
// standard input, as a user loads a script; its exit status.
int load_with_client(const test_server& server, const std::string& database,
                     const std::string& script);

class server_test : public ::testing::Test {
protected:
    void SetUp() override;

    const test_server& server() const { return *server_; }

private:
    std::optional<test_server> server_;
};

}  // namespace tabrovia
