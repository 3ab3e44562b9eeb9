#pragma once
// Where a connection goes and what it trusts, settled in one place.
//
// The order: what the caller set (the command line, the window) always wins. The [client]
// option files, when read, fill in only what it left open: host, port, user, password,
// socket and the TLS files. An option file may raise the TLS mode above PREFERRED, never
// lower it, and never widens the authentication methods allowed: ssl-verify-server-cert=0,
// skip-ssl, restricted-auth, default-auth, plugin-dir, enable-cleartext-plugin and the like
// are not taken from them. The client library then gets exactly these settings and reads no
// file of its own.
//
// TLS that is required (REQUIRED, VERIFY_CA, VERIFY_IDENTITY) is checked by a small
// authentication step of Tabrovia's own that runs before any other: it refuses a server
// whose greeting offers no TLS before anything at all is sent to it (not even the user name),
// and after the TLS handshake checks that the connection is encrypted in fact. The client
// library refuses a server without TLS only when it verifies the certificate, so REQUIRED
// alone would have gone on in plain text.

#include <mysql.h>

#include <string>

#include "connection_options.h"
#include "option_files.h"
#include "statement_round_trips.h"

namespace tabrovia {

// What the caller set on a connection.
struct connection_request {
    std::string host;  // empty: not given
    int port = 0;      // 0: not given
    std::string user;  // empty: not given
    bool password_given = false;
    connection_options options;
};

// Where the connection goes, and with which settings.
struct connection_target {
    std::string host;  // empty: localhost
    unsigned int port = 0;  // 0: the client library's default
    // The environment variable that gave the host or the port ("MYSQL_HOST",
    // "MYSQL_TCP_PORT"), for a message about them; empty when it was not one.
    std::string host_source, port_source;
    std::string user;  // empty: the client library's default
    std::string socket;  // empty: the client library's default socket, when not by TCP
    bool tcp = true;
    // The option files' password, used when the caller gave none.
    std::string file_password;
    bool password_from_files = false;
    connection_options options;
};

// The caller's settings completed from `files` (empty when the files are not read). Throws
// when a port is not a TCP port.
connection_target settle_target(const connection_request& request,
                                const client_option_values& files);

// What the TLS step found; read after a failed connect to say why.
struct tls_check {
    bool require_tls = false;
    enum outcome { passed, not_offered, not_encrypted } result = passed;
};

// Tells the handle the TLS mode, the CA and client certificate, and the authentication
// methods allowed; `check` must outlive the connect.
void apply_tls_and_authentication(mysql_client c, const connection_options& options,
                                  tls_check& check);

// After a failed connect: throws when the TLS step refused the server, with a message naming
// the ssl-mode and the server; returns when the failure had another cause.
void explain_tls_refusal(const connection_options& options, const tls_check& check,
                         const std::string& server);

// After a connect: throws when TLS is required and the connection is not encrypted.
void enforce_tls(mysql_client c, const connection_options& options, const std::string& server);

}  // namespace tabrovia
