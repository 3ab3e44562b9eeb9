#pragma once
// How a connection reaches its server and what it trusts, beyond the host, port, user and
// password: what the MySQL command-line tools let a user choose.

#include <string>

namespace tabrovia {

// The TLS modes of the MySQL tools' --ssl-mode.
enum class ssl_mode { disabled, preferred, required, verify_ca, verify_identity };

struct connection_options {
    // A local server by its Unix socket; empty for TCP to the host and port.
    std::string socket;
    // Whether what is not given (host, port, user, password, socket) comes from the [client]
    // group of the user's option files, read by the client library as the MySQL tools do.
    bool read_option_files = false;
    // With read_option_files: this file alone instead of the usual ones (--defaults-file), or
    // this file as well, read after the system's and before the user's own (--defaults-extra-file).
    std::string defaults_file;
    std::string defaults_extra_file;
    // PREFERRED encrypts whenever the server offers TLS; REQUIRED fails without it;
    // VERIFY_CA also checks the server's certificate against the CA, and VERIFY_IDENTITY its
    // host name too.
    ssl_mode ssl = ssl_mode::preferred;
    std::string ssl_ca, ssl_cert, ssl_key;
    // A server may be given the password in clear text (mysql_clear_password, as PAM and LDAP
    // logins ask) when this is set and TLS is required: the connection is then checked to be
    // encrypted before any password goes out. Never taken from an option file.
    bool cleartext_allowed = false;
    // The connection announces LOAD DATA LOCAL, for a run that streams its own rows that way
    // (the local-infile handler serves those rows alone and never a file). Never taken from
    // an option file.
    bool local_infile = false;
    // Read and write timeouts: a server that stops answering ends the wait after this long.
    unsigned timeout_seconds = 120;

    bool operator==(const connection_options&) const = default;
};

// "DISABLED", "PREFERRED", ...: the mode of that name, in any letter case; false for none.
bool parse_ssl_mode(const std::string& name, ssl_mode& mode);
// "REQUIRED" and so on: the mode's name as --ssl-mode takes it.
const char* ssl_mode_name(ssl_mode mode);
// Whether the mode refuses a connection without TLS.
bool requires_tls(ssl_mode mode);

}  // namespace tabrovia
