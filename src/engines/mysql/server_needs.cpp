/*
 * Asks a connected server, through mysql_connection, for its variables and engines, and settles
 * from the answers which engine a new table gets and whether the run must give a primary key.
 * learn_server_needs does the asking and fills a server_needs; choose_engine and check_primary_key
 * work on that struct alone and refuse by throwing std::runtime_error. Engine names and modes are
 * held in upper case, so each lookup puts its own side through upper() first. A limit of 0 means
 * none throughout.
 */
#include "server_needs.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <stdexcept>

#include "mysql_connection.h"

namespace tabrovia {

namespace {

// SHOW VARIABLES leaves out a variable the server does not have (wsrep_mode before MariaDB
// 10.6, sql_require_primary_key on MariaDB, innodb_force_primary_key on MySQL), where
// @@name would fail the whole query.
constexpr const char* needs_query =
    "SHOW VARIABLES WHERE Variable_name IN ('wsrep_on', 'wsrep_mode', "
    "'default_storage_engine', 'disabled_storage_engines', 'sql_require_primary_key', "
    "'innodb_force_primary_key', 'max_allowed_packet', 'local_infile', 'version', "
    "'wsrep_max_ws_rows', 'wsrep_max_ws_size', 'group_replication_transaction_size_limit');"
    "SELECT CONCAT('engine ', ENGINE), SUPPORT FROM information_schema.ENGINES";

// The server's answer to a text it can't parse (ER_PARSE_ERROR).
constexpr unsigned int parse_error = 1064;

// The lambda takes unsigned char because std::toupper is undefined for a negative char, which a
// byte above 127 can be.
std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

bool on(const std::string& value) { return value == "ON" || value == "1"; }

// Text without a leading number and a number too large for stoull both throw and become 0, which
// lower_limit then passes over as no limit.
std::uint64_t number_or_zero(const std::string& value) {
    try {
        return std::stoull(value);
    } catch (const std::exception&) {
        return 0;
    }
}

// The smaller of two limits, 0 standing for none.
void lower_limit(std::uint64_t& limit, std::string& name, std::uint64_t value, const char* of) {
    // With limit 100, a value of 200 changes nothing and 50 replaces both limit and name. On a tie
    // the name set first stays.
    if (value == 0 || (limit != 0 && limit <= value)) return;
    limit = value;
    name = of;
}

// TiDB's txn-total-size-limit is a setting of its configuration file, not a variable a
// client can read: its default.
constexpr std::uint64_t tidb_transaction_bytes = std::uint64_t{100} << 20;

// The commas put around both sides make only whole words match: "B" is found in "A,B" (",A,B,")
// but not in "A,BC". Case counts, so callers pass upper case.
bool has_word(const std::string& list, const std::string& word) {
    const std::string wrapped = "," + list + ",";
    return wrapped.find("," + word + ",") != std::string::npos;
}

}  // namespace

// An engine can be listed as supported and still be disabled, hence both sets. With no engines
// learned this is false for every name, so choose_engine tests for an empty set first.
bool server_needs::offers(const std::string& engine) const {
    const std::string name = upper(engine);
    return engines.count(name) != 0 && disabled_engines.count(name) == 0;
}

// A variable the server does not return leaves its field at the default in server_needs. A
// mysql_failure other than the refused double statement goes through to the caller.
server_needs learn_server_needs(mysql_connection& con) {
    server_needs needs;
    needs.multi_statements = con.multi_statements();
    std::vector<std::pair<std::string, std::string>> values;
    if (needs.multi_statements) {
        try {
            values = con.name_values(needs_query);
        } catch (const mysql_failure& e) {
            // Offered, but refused on the way (a proxy that takes one statement at a time).
            if (e.code != parse_error) throw;
            // Leads into the branch below, which asks again singly, and stays in the result so
            // that the run knows too.
            needs.multi_statements = false;
        }
    }
    if (!needs.multi_statements) {
        // The two one after the other.
        const std::string text = needs_query;
        // needs_query holds one semicolon, the one between its two statements.
        const std::size_t split = text.find(';');
        values = con.name_values(text.substr(0, split));
        const auto engines = con.name_values(text.substr(split + 1));
        values.insert(values.end(), engines.begin(), engines.end());
    }
    // Kept aside until the loop ends, since wsrep_on, which decides whether they count, may come
    // after them.
    std::uint64_t ws_rows = 0, ws_bytes = 0;
    for (const auto& [name, value] : values) {
        const std::string v = upper(value);
        if (name.starts_with("engine ")) {
            if (v == "YES" || v == "DEFAULT") needs.engines.insert(upper(name.substr(7)));
        } else if (name == "wsrep_on") {
            needs.galera = on(v);
        } else if (name == "wsrep_mode") {
            needs.wsrep_mode = v;
        } else if (name == "default_storage_engine") {
            needs.default_engine = v;
        } else if (name == "disabled_storage_engines") {
            std::size_t start = 0;
            // Empty items are skipped: "A,,B" gives A and B. The last item ends at v.size(), which
            // puts start past the end and stops the loop.
            while (start <= v.size()) {
                const std::size_t comma = std::min(v.find(',', start), v.size());
                if (comma > start) needs.disabled_engines.insert(v.substr(start, comma - start));
                start = comma + 1;
            }
        } else if (name == "sql_require_primary_key") {
            needs.primary_key_required = on(v);
        } else if (name == "innodb_force_primary_key") {
            needs.innodb_primary_key_required = on(v);
        } else if (name == "local_infile") {
            needs.local_infile = on(v);
        } else if (name == "version") {
            needs.mariadb = v.find("MARIADB") != std::string::npos;
            if (v.find("TIDB") != std::string::npos)
                lower_limit(needs.transaction_bytes_limit, needs.transaction_bytes_name,
                            tidb_transaction_bytes, "TiDB's txn-total-size-limit");
        } else if (name == "wsrep_max_ws_rows") {
            ws_rows = number_or_zero(v);
        } else if (name == "wsrep_max_ws_size") {
            ws_bytes = number_or_zero(v);
        } else if (name == "group_replication_transaction_size_limit") {
            lower_limit(needs.transaction_bytes_limit, needs.transaction_bytes_name,
                        number_or_zero(v), "group_replication_transaction_size_limit");
        } else if (name == "max_allowed_packet") {
            // Unreadable text keeps the default of 16 MiB; number_or_zero would make it a packet
            // size of 0.
            try {
                needs.max_allowed_packet = static_cast<std::size_t>(std::stoull(v));
            } catch (const std::exception&) {
            }
        }
    }
    // A node that is not in a cluster has the wsrep variables too, and is bound by none.
    if (needs.galera) {
        lower_limit(needs.transaction_rows_limit, needs.transaction_rows_name, ws_rows,
                    "wsrep_max_ws_rows");
        // The loop may already have set a byte limit; the smaller of the two stays, with its name.
        lower_limit(needs.transaction_bytes_limit, needs.transaction_bytes_name, ws_bytes,
                    "wsrep_max_ws_size");
    }
    // Only ever adds the requirement, so one set by sql_require_primary_key stands.
    if (needs.galera && has_word(needs.wsrep_mode, "REQUIRED_PRIMARY_KEY"))
        needs.primary_key_required = true;
    return needs;
}

// An engine not listed counts as not transactional. The comparison is by content, as upper()
// returns a std::string.
bool transactional_engine(const std::string& engine) {
    static const char* const transactional[] = {"INNODB", "ROCKSDB", "TOKUDB", "NDBCLUSTER", "NDB"};
    return std::find(std::begin(transactional), std::end(transactional), upper(engine)) !=
           std::end(transactional);
}

engine_choice choose_engine(const server_needs& needs, const std::string& asked) {
    const bool replicates_myisam = has_word(needs.wsrep_mode, "REPLICATE_MYISAM");
    if (!asked.empty()) {
        // An empty set means the engines were not learned, which is no ground for refusing one.
        if (!needs.engines.empty() && !needs.offers(asked))
            throw std::runtime_error("The server does not offer the engine " + asked +
                                     " (--engine); nothing was sent");
        if (needs.galera && upper(asked) == "MYISAM" && !replicates_myisam)
            throw std::runtime_error(
                "The server is a node of a Galera cluster, which does not copy the rows of a "
                "MyISAM table to the other nodes; use --engine InnoDB. Nothing was sent");
        return {asked, ""};
    }
    // Tested before the offered engines, so on such a node the reason given is the cluster.
    if (needs.galera && !replicates_myisam)
        return {"InnoDB",
                "node of a Galera cluster: the table is InnoDB so that every node gets the rows"};
    if (!needs.engines.empty() && !needs.offers("MyISAM"))
        return {"InnoDB", "the server does not offer MyISAM: the table is InnoDB"};
    return {"MyISAM", ""};
}

void check_primary_key(const server_needs& needs, const std::string& engine, bool has_key) {
    if (has_key) return;
    // The first flag binds every engine, the second InnoDB tables alone: with only the second set,
    // a MyISAM table passes without a key.
    if (needs.primary_key_required ||
        (needs.innodb_primary_key_required && upper(engine) == "INNODB"))
        throw std::runtime_error(
            "The server requires a primary key of every table; give --primary-key FIELD (a "
            "field whose values are unique) or --id-column NAME (a numbered column added "
            "first). Nothing was sent");
}

}  // namespace tabrovia
