#include "connection_policy.h"

#include <errmsg.h>
#include <mysql/plugin_auth.h>

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <mutex>
#include <stdexcept>

#include "mysql_connection.h"

namespace tabrovia {

namespace {

// The authentication methods allowed on a connection that may go unencrypted: every one
// that keeps the password off the wire. mysql_clear_password and dialog (PAM) send it as it
// is, so a server that switches to them would read it, and so would anyone on the way.
constexpr const char* sealed_password_methods =
    "tabrovia_tls_check,mysql_native_password,client_ed25519,caching_sha2_password,"
    "sha256_password,auth_gssapi_client";
constexpr const char* clear_password_methods = ",mysql_clear_password,dialog";

constexpr const char* tls_check_name = "tabrovia_tls_check";

// The client library's functions that the TLS step calls. The library calls the step with
// its handle alone, so they are taken when the step is registered, once for the process as
// the registration is; the library stays loaded for good.
struct tls_step_calls {
    decltype(&mysql_get_optionv) get_optionv = nullptr;
    decltype(&mysql_errno) error_number = nullptr;
    decltype(&mysql_get_ssl_cipher) get_ssl_cipher = nullptr;
};
tls_step_calls step_calls;

// The first authentication step of every connection. It sends the login packet with no
// password data, the TLS handshake first where the server offers TLS; the server then
// switches to the account's own method, which the client library runs. Where TLS is
// required, a server that offers none is refused before that packet, and a connection that
// is not encrypted after it before any password goes out.
int check_tls_then_log_in(MYSQL_PLUGIN_VIO* vio, MYSQL* mysql) {
    void* data = nullptr;
    step_calls.get_optionv(mysql, MARIADB_OPT_USERDATA, const_cast<char*>(tls_check_name), &data);
    auto* check = static_cast<tls_check*>(data);
    if (!check) return CR_ERROR;
    if (check->require_tls && !(mysql->server_capabilities & CLIENT_SSL)) {
        check->result = tls_check::not_offered;
        return CR_ERROR;
    }
    // A failed TLS handshake or certificate check leaves the client library's own error.
    if (vio->write_packet(vio, nullptr, 0) != 0 || step_calls.error_number(mysql) != 0)
        return CR_ERROR;
    if (check->require_tls && !step_calls.get_ssl_cipher(mysql)) {
        check->result = tls_check::not_encrypted;
        return CR_ERROR;
    }
    return CR_OK;
}

// An authentication plugin as mysql/client_plugin.h lays it out (its generic header, then
// the method). That header can't be included as Debian ships it: it includes ma_compress.h,
// which the package leaves out.
struct authentication_plugin {
    int type;
    unsigned int interface_version;
    const char* name;
    const char* author;
    const char* desc;
    unsigned int version[3];
    const char* license;
    void* mysql_api;
    int (*init)(char*, size_t, int, va_list);
    int (*deinit)();
    int (*options)(const char* option, const void*);
    int (*authenticate_user)(MYSQL_PLUGIN_VIO* vio, MYSQL* mysql);
};

constexpr int authentication_plugin_type = 2;               // MYSQL_CLIENT_AUTHENTICATION_PLUGIN
constexpr unsigned int authentication_plugin_interface = 0x0100;

authentication_plugin tls_check_plugin = {
    authentication_plugin_type,
    authentication_plugin_interface,
    tls_check_name,
    "Tabrovia",
    "Refuses a server without the TLS that the connection requires",
    {1, 0, 0},
    "GPL",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    check_tls_then_log_in,
};

// The client library keeps its plugins for the whole process; the step is made known once.
void register_tls_check(mysql_client c) {
    static std::once_flag once;
    std::call_once(once, [c] {
        step_calls = {c.api.get_optionv, c.api.error_number, c.api.get_ssl_cipher};
        if (!c.api.client_register_plugin(
                c.m, reinterpret_cast<st_mysql_client_plugin*>(&tls_check_plugin)))
            throw std::runtime_error(std::string("The TLS check can't be set up: ") +
                                     c.api.error(c.m));
    });
}

void set_text_option(mysql_client c, mysql_option option, const std::string& value) {
    if (!value.empty()) c.api.optionsv(c.m, option, value.c_str());
}

// A port from the command line or an option file, which the client library would otherwise
// take as 0 for its default or cut to 16 bits, reaching a server the user did not name.
unsigned int tcp_port(long long port, const std::string& where) {
    if (port < 1 || port > 65535)
        throw std::runtime_error("The port " + where + " is not a TCP port (1 to 65535)");
    return static_cast<unsigned int>(port);
}

// A port's text as a number; -1 when it is not one whole.
long long port_number(const std::string& text) {
    try {
        std::size_t used = 0;
        const long long number = std::stoll(text, &used);
        return used == text.size() ? number : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

bool is_on(const std::string& value) {
    return value.empty() || value == "1" || value == "ON" || value == "on" || value == "TRUE" ||
           value == "true";
}

// The TLS mode the option files ask for, if any: ssl-mode (as MySQL's clients read it) or
// ssl-verify-server-cert.
ssl_mode mode_of_files(const client_option_values& files) {
    ssl_mode mode = ssl_mode::preferred;
    if (const auto it = files.find("ssl-mode"); it != files.end()) parse_ssl_mode(it->second, mode);
    if (const auto it = files.find("ssl-verify-server-cert"); it != files.end() && is_on(it->second))
        mode = std::max(mode, ssl_mode::verify_identity);
    return mode;
}

std::string value_of(const client_option_values& files, const char* name) {
    const auto it = files.find(name);
    return it == files.end() ? std::string() : it->second;
}

}  // namespace

connection_target settle_target(const connection_request& request,
                                const client_option_values& files) {
    connection_target target;
    target.options = request.options;
    connection_options& options = target.options;
    const bool by_socket = !options.socket.empty();
    target.host = !request.host.empty() ? request.host : value_of(files, "host");
    // As the mariadb client takes them: below the command line and the option files.
    if (const char* host = std::getenv("MYSQL_HOST"); target.host.empty() && host && *host) {
        target.host = host;
        target.host_source = "MYSQL_HOST";
    }
    target.user = !request.user.empty() ? request.user : value_of(files, "user");
    if (target.user.empty() && options.read_option_files) target.user = "root";

    if (request.port != 0) {
        target.port = tcp_port(request.port, std::to_string(request.port));
    } else if (const std::string port = value_of(files, "port"); !port.empty()) {
        target.port = tcp_port(port_number(port), "\"" + port + "\" of the option files");
    } else if (const char* env = std::getenv("MYSQL_TCP_PORT"); env && *env) {
        target.port = tcp_port(port_number(env), "\"" + std::string(env) + "\" of MYSQL_TCP_PORT");
        target.port_source = "MYSQL_TCP_PORT";
    } else if (!options.read_option_files) {
        // Without the files nothing fills it in: 0 is the caller's, and no port.
        target.port = tcp_port(request.port, std::to_string(request.port));
    }

    // A server named by host, or a port, on the command line is reached by TCP (also for
    // "localhost"), as the mariadb client of 10.6 and later takes it; so is any server when
    // the option files are not read. Otherwise the files decide, as the client library does:
    // their protocol, else TCP for a host other than localhost.
    if (by_socket) {
        target.tcp = false;
    } else if (!request.host.empty() || request.port != 0 || !options.read_option_files) {
        target.tcp = true;
    } else if (const std::string protocol = value_of(files, "protocol"); !protocol.empty()) {
        target.tcp = protocol == "tcp" || protocol == "TCP";
    } else {
        target.tcp = !target.host.empty() && target.host != "localhost";
    }
    if (!target.tcp && !by_socket) options.socket = value_of(files, "socket");
    target.socket = options.socket;

    if (!request.password_given) {
        const auto password = files.find("password");
        // "password" without a value asks the stock clients to prompt for it: none here.
        if (password != files.end() && !password->second.empty()) {
            target.file_password = password->second;
            target.password_from_files = true;
        }
    }

    if (options.ssl_ca.empty()) options.ssl_ca = value_of(files, "ssl-ca");
    if (options.ssl_cert.empty()) options.ssl_cert = value_of(files, "ssl-cert");
    if (options.ssl_key.empty()) options.ssl_key = value_of(files, "ssl-key");
    // Raising is all a file may do: PREFERRED is the default, and no stronger mode chosen by
    // the caller is ever lowered.
    if (options.ssl == ssl_mode::preferred) options.ssl = std::max(options.ssl, mode_of_files(files));
    return target;
}

void apply_tls_and_authentication(mysql_client c, const connection_options& options,
                                  tls_check& check) {
    register_tls_check(c);
    check = tls_check{};
    check.require_tls = requires_tls(options.ssl);
    c.api.optionsv(c.m, MARIADB_OPT_USERDATA, tls_check_name, &check);
    c.api.optionsv(c.m, MYSQL_DEFAULT_AUTH, tls_check_name);
    // The password may go in clear text only where the TLS step has made sure the connection
    // is encrypted, and only where the user asked for it.
    const std::string methods = std::string(sealed_password_methods) +
                                (check.require_tls && options.cleartext_allowed
                                     ? clear_password_methods
                                     : "");
    c.api.optionsv(c.m, MARIADB_OPT_RESTRICTED_AUTH, methods.c_str());

    if (options.ssl == ssl_mode::disabled) return;
    set_text_option(c, MYSQL_OPT_SSL_CA, options.ssl_ca);
    set_text_option(c, MYSQL_OPT_SSL_CERT, options.ssl_cert);
    set_text_option(c, MYSQL_OPT_SSL_KEY, options.ssl_key);
    // Without a file of its own to use, the client library would not ask for TLS at all.
    c.m->options.use_ssl = 1;
    const my_bool on = 1;
    if (check.require_tls) c.api.optionsv(c.m, MYSQL_OPT_SSL_ENFORCE, &on);
    // The client library checks the chain against a CA file given to it; asked to verify the
    // server, it checks the host name too, against the system's CAs when none is given.
    const bool verify_chain = options.ssl == ssl_mode::verify_ca && options.ssl_ca.empty();
    if (verify_chain || options.ssl == ssl_mode::verify_identity)
        c.api.optionsv(c.m, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
}

void explain_tls_refusal(const connection_options& options, const tls_check& check,
                         const std::string& server) {
    const std::string mode = std::string("--ssl-mode ") + ssl_mode_name(options.ssl);
    switch (check.result) {
    case tls_check::not_offered:
        throw mysql_failure("The server " + server + " does not offer TLS, which " + mode +
                                " requires; nothing was sent to it (no user name, no password)",
                            CR_SSL_CONNECTION_ERROR);
    case tls_check::not_encrypted:
        throw mysql_failure("The connection to " + server + " is not encrypted, which " + mode +
                                " requires; no password was sent",
                            CR_SSL_CONNECTION_ERROR);
    case tls_check::passed: break;
    }
}

void enforce_tls(mysql_client c, const connection_options& options, const std::string& server) {
    const std::string mode = std::string("--ssl-mode ") + ssl_mode_name(options.ssl);
    // Checked again once connected: a server too old to name authentication methods (no
    // CLIENT_PLUGIN_AUTH) does not meet the TLS step.
    if (requires_tls(options.ssl) && !c.api.get_ssl_cipher(c.m))
        throw mysql_failure("The connection to " + server + " is not encrypted, which " + mode +
                                " requires",
                            CR_SSL_CONNECTION_ERROR);
}

}  // namespace tabrovia
