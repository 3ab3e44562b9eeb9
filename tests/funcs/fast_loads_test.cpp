// The ways a transfer's rows reach the table: batched INSERTs a chunk to a transaction, LOAD
// DATA LOCAL streamed from memory, and a statement a row. Each gives the same table; a refusal
// or a warning names its sheet row; what a stopped run reports is what the table holds; a
// proxy that runs only the first statement of a round trip loses no row.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engines/mysql/bulk_statement.h"
#include "engines/mysql/local_infile.h"
#include "funcs/bulk_rows.h"
#include "funcs/load_data_stream.h"
#include "funcs/myfuns.h"
#include "funcs/plain_window_values.h"
#include "funcs/statement_batches.h"
#include "funcs/statement_texts.h"
#include "load_loopback_servers.h"
#include "test_files.h"
#include "test_server.h"

namespace tabrovia {
namespace {

using ::testing::HasSubstr;
using rows = std::vector<std::vector<std::string>>;

TEST(load_data_line_test, values_of_an_insert_become_one_line_of_fields) {
    const struct {
        std::string values;
        std::string line;
    } cases[] = {
        {"'x,y',NULL,1.5", "x,y\t\\N\t1.5\n"},
        {"'it\\'s','a\\\\'", "it's\ta\\\\\n"},
        {"'tab\there','line\nnext','cr\\r','nul\\0'", "tab\\there\tline\\nnext\tcr\\r\tnul\\0\n"},
        {"'NULL','\\\\N',''", "NULL\t\\\\N\t\n"},
    };
    for (const auto& c : cases) {
        std::string line;
        append_load_data_line(line, c.values);
        EXPECT_EQ(line, c.line) << c.values;
    }
}

// The window of a run: remarks kept, and a stop (as Ctrl-C or the Stop button gives) at its
// `stop_at`th turn.
class loads_window : public plain_window_values {
public:
    std::vector<std::string> remarks;
    int stop_at = 0;
    int turns = 0;
    void remark(const std::string& line) override { remarks.push_back(line); }
    void process_pending_messages() override {
        if (++turns == stop_at) throw std::runtime_error("stopped");
    }
};

class fast_loads_test : public server_test {
protected:
    void SetUp() override {
        server_test::SetUp();
        if (IsSkipped()) return;
        db.emplace(server());
        window.workbook_path = dir.file("rows.xlsx");
        window.table_name = "t";
        connect(window.connection, server().port);
    }

    void connect(mysql_connection& con, int port) {
        connection_options options;
        options.local_infile = true;
        options.ssl = ssl_mode::disabled;  // a proxy reads the statements
        con.set_options(options);
        con.set_server(server().host);
        con.set_port(port);
        con.set_username(server().user);
        con.set_password(server().password);
        con.open();
        con.set_database(db->name());
    }

    // `count` rows from B3: a number and a text, too long for VARCHAR(3) in row `bad_row`.
    void numbered_sheet(int count, int bad_row = 0) {
        lxw_workbook* book = workbook_new(window.workbook_path.c_str());
        lxw_worksheet* ws = workbook_add_worksheet(book, "Data");
        for (int r = 0; r < count; ++r) {
            worksheet_write_number(ws, r + 2, 1, r + 1, nullptr);
            worksheet_write_string(ws, r + 2, 2, r + 1 == bad_row ? "too long" : "ok", nullptr);
        }
        ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
        window.fields = FieldGrid{{{"id", "INT", ""}, {"name", "VARCHAR", "3"}}};
    }

    void run(load_method way, int rows_per_insert, const std::string& engine) {
        window.export_options.load = way;
        window.export_options.rows_per_insert = rows_per_insert;
        window.export_options.engine = engine;
        window.export_options.existing_table = if_exists::replace;
        window.turns = 0;
        myfuns(window).start_transfer(sheet_list{{}, 0});
    }

    std::string checksum() { return db->query("CHECKSUM TABLE t").at(0).at(1); }
    int rows_in_table() { return std::stoi(db->query("SELECT COUNT(*) FROM t").at(0).at(0)); }

    test::temp_dir dir;
    std::optional<scratch_database> db;
    loads_window window;
};

TEST_F(fast_loads_test, every_way_gives_the_table_that_batched_inserts_give) {
    // Awkward texts, numbers, dates, booleans and empty cells, over 2,500 rows so that the
    // statements and loads come in several pieces.
    lxw_workbook* book = workbook_new(window.workbook_path.c_str());
    lxw_worksheet* ws = workbook_add_worksheet(book, "Data");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd hh:mm:ss");
    const char* texts[] = {"it's", "back\\slash", "tab\there", "two\nlines", "cr\r\nlf",
                           "\\N", "NULL", "\xF0\x9F\x98\x80", "a,b", "trailing\\"};
    for (int r = 0; r < 2500; ++r) {
        if (r % 7 != 3) worksheet_write_string(ws, r, 0, texts[r % 10], nullptr);
        if (r % 5 != 2) worksheet_write_number(ws, r, 1, r * 0.1 - 3, nullptr);
        worksheet_write_number(ws, r, 2, 40000 + r / 24.0, date);
        worksheet_write_boolean(ws, r, 3, r % 2, nullptr);
        worksheet_write_string(ws, r, 4, r % 3 ? "" : "x", nullptr);
    }
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    window.fields = FieldGrid{{{"s", "VARCHAR", "255"}, {"n", "DOUBLE", ""},
                               {"d", "DATETIME", ""}, {"b", "TINYINT", ""},
                               {"e", "TEXT", ""}}};
    window.export_options.empty_null = true;

    for (const std::string engine : {"InnoDB", "MyISAM"}) {
        SCOPED_TRACE(engine);
        run(load_method::insert, 0, engine);
        EXPECT_EQ(window.rows_went, "batched INSERTs");
        const std::string batched = checksum();
        EXPECT_EQ(rows_in_table(), 2500);

        run(load_method::insert, 1, engine);
        EXPECT_EQ(window.rows_went, "an INSERT a row");
        EXPECT_EQ(checksum(), batched);

        run(load_method::automatic, 0, engine);
        // MyISAM can't take a load back: it gets INSERTs.
        EXPECT_EQ(window.rows_went, engine == "InnoDB" ? "LOAD DATA LOCAL" : "batched INSERTs");
        EXPECT_EQ(checksum(), batched);
        EXPECT_EQ(window.rows_delivered, 2500);

        run(load_method::bulk, 0, engine);
        EXPECT_EQ(window.rows_went,
                  engine == "InnoDB" ? "MariaDB's array binding" : "batched INSERTs");
        EXPECT_EQ(checksum(), batched);
        EXPECT_EQ(window.rows_delivered, 2500);
    }
    // Only the array binding asked into MyISAM says why it is not used.
    EXPECT_THAT(window.remarks, ::testing::ElementsAre(HasSubstr("no transactions")));
}

// Rows into a table that is there: by name, in another order than its columns, one column
// left to its default, some keys there already. Appended, appended all or nothing (the run's
// one transaction), emptied first, and kept in step by key through a work table.
TEST_F(fast_loads_test, rows_into_a_table_that_is_there_load_as_batched_inserts_put_them) {
    lxw_workbook* book = workbook_new(window.workbook_path.c_str());
    lxw_worksheet* ws = workbook_add_worksheet(book, "Data");
    worksheet_write_string(ws, 0, 0, "name", nullptr);
    worksheet_write_string(ws, 0, 1, "id", nullptr);
    const char* texts[] = {"it's", "tab\there", "two\nlines", "\\N", "\xF0\x9F\x98\x80", ""};
    for (int r = 1; r <= 1500; ++r) {
        worksheet_write_string(ws, r, 0, texts[r % 6], nullptr);
        worksheet_write_number(ws, r, 1, r * 2, nullptr);
    }
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    window.names_in_first_row = true;
    window.fields = FieldGrid{{{"name", "VARCHAR", "20"}, {"id", "INT", ""}}};
    const auto refill = [&] {
        db->execute("DROP TABLE IF EXISTS t");
        db->execute("CREATE TABLE t (id INT PRIMARY KEY, pad INT DEFAULT 7, "
                    "name VARCHAR(20) CHARACTER SET utf8mb4) ENGINE=InnoDB");
        // Keys 1 and 3 only: an append adds the even ones beside them.
        db->execute("INSERT INTO t VALUES (1, 1, 'there'), (3, 3, 'there')");
    };
    const struct {
        if_exists mode;
        bool atomic;
        std::vector<std::string> key;
    } cases[] = {{if_exists::append, false, {}},     {if_exists::append, true, {}},
                 {if_exists::truncate, false, {}},   {if_exists::upsert, false, {"id"}},
                 {if_exists::insert_new, false, {"id"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode) * 10 + c.atomic);
        window.export_options.existing_table = c.mode;
        window.export_options.atomic = c.atomic;
        window.export_options.key = c.key;
        const struct {
            load_method way;
            std::string went;
        } ways[] = {{load_method::insert, "batched INSERTs"},
                    {load_method::automatic, "LOAD DATA LOCAL"},
                    {load_method::bulk, "MariaDB's array binding"}};
        std::string batched;
        for (const auto& w : ways) {
            refill();
            window.export_options.load = w.way;
            myfuns(window).start_transfer(sheet_list{{}, 0});
            EXPECT_EQ(window.rows_went, w.went);
            if (batched.empty()) batched = checksum();
            EXPECT_EQ(checksum(), batched) << w.went;
        }
        EXPECT_GE(rows_in_table(), 1500);
    }
    EXPECT_TRUE(window.remarks.empty()) << window.remarks.front();
}

// A duplicate key in a load is a warning that names no row: the row is found all the same,
// and nothing of the load stays.
TEST_F(fast_loads_test, a_duplicate_key_in_a_load_names_its_sheet_row) {
    numbered_sheet(3000);
    for (const bool atomic : {false, true}) {
        SCOPED_TRACE(atomic);
        db->execute("DROP TABLE IF EXISTS t");
        db->execute("CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(3)) ENGINE=InnoDB");
        db->execute("INSERT INTO t VALUES (2345, 'old')");
        window.export_options.existing_table = if_exists::append;
        window.export_options.atomic = atomic;
        window.export_options.load = load_method::automatic;
        try {
            myfuns(window).start_transfer(sheet_list{{}, 0});
            FAIL() << "no refusal";
        } catch (const statement_refused& e) {
            // Data row 2345 stands on sheet row 2347.
            EXPECT_EQ(e.first_row, 2347);
            EXPECT_EQ(e.last_row, 2347);
            EXPECT_THAT(e.what(), HasSubstr("row 2347: Duplicate entry '2345'"));
        }
        EXPECT_EQ(window.rows_went, "LOAD DATA LOCAL");
        EXPECT_EQ(rows_in_table(), 1);
        EXPECT_EQ(window.rows_delivered, 0);
    }
    window.export_options.atomic = false;
}

TEST_F(fast_loads_test, hostile_texts_read_back_byte_for_byte_through_a_load_and_a_binding) {
    db->execute("CREATE TABLE h (k INT, v TEXT CHARACTER SET utf8mb4)");
    const std::vector<std::string> texts = {
        std::string("nul\0in", 6), "\\", "\t", "\n", "\r", "\r\n", "'", "\"",
        "\xF0\x9F\x98\x80", "\\N", "N", "NULL", "end\\", "\\t\\n", ",", ""};
    std::vector<std::string> rows_values;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::string values = std::to_string(i) + ",'";
        append_escaped(values, texts[i]);
        rows_values.push_back(values + "'");
    }
    std::string lines;
    for (const std::string& values : rows_values) append_load_data_line(lines, values);
    std::size_t at = 0;
    local_rows source{"hostile-rows", [&](char* out, std::size_t size) {
                          const std::size_t n = std::min(size, lines.size() - at);
                          lines.copy(out, n, at);
                          at += n;
                          return n;
                      }};
    const load_outcome outcome =
        window.connection.load_local(load_data_text("hostile-rows", "h", ""), source);
    EXPECT_EQ(outcome.rows, texts.size());
    EXPECT_EQ(outcome.warnings, 0u);

    // The same values bound, keyed on from the loaded ones.
    const auto bulk = window.connection.prepare_bulk("INSERT INTO h VALUES (? + 100, ?)", 2);
    for (const std::string& values : rows_values) add_bulk_row(*bulk, values);
    EXPECT_EQ(bulk->execute(), texts.size());

    const rows stored = db->query("SELECT k, HEX(v) FROM h ORDER BY k");
    ASSERT_EQ(stored.size(), 2 * texts.size());
    for (std::size_t i = 0; i < 2 * texts.size(); ++i) {
        std::string hex;
        for (const unsigned char c : texts[i % texts.size()]) {
            static constexpr char digits[] = "0123456789ABCDEF";
            hex += digits[c >> 4];
            hex += digits[c & 15];
        }
        EXPECT_EQ(stored[i][1], hex) << "text " << i;
    }
}

TEST_F(fast_loads_test, a_warning_in_a_load_leaves_nothing_and_names_the_cell) {
    numbered_sheet(100, 25);
    try {
        run(load_method::load_data, 0, "InnoDB");
        FAIL() << "no refusal";
    } catch (const statement_refused& e) {
        // Data row 25 stands on sheet row 27; the text is in column C.
        EXPECT_EQ(e.first_row, 27);
        EXPECT_EQ(e.last_row, 27);
        EXPECT_THAT(e.what(), HasSubstr("cell C27: Data truncated for column 'name'"));
    }
    EXPECT_EQ(rows_in_table(), 0);
    EXPECT_EQ(window.rows_delivered, 0);
}

TEST_F(fast_loads_test, a_refused_batch_names_its_sheet_row_and_keeps_the_rows_before) {
    numbered_sheet(2000, 1500);
    const struct {
        std::string engine;
        load_method way;
    } cases[] = {{"InnoDB", load_method::insert},
                 {"MyISAM", load_method::insert},
                 {"InnoDB", load_method::bulk}};
    for (const auto& [engine, way] : cases) {
        SCOPED_TRACE(engine + " " + load_method_name(way));
        window.connection.exec_sql("SET SESSION sql_mode = 'STRICT_ALL_TABLES'");
        try {
            run(way, 0, engine);
            FAIL() << "no refusal";
        } catch (const statement_refused& e) {
            EXPECT_THAT(e.what(), HasSubstr("Data too long"));
            EXPECT_EQ(e.first_row, 1502);
            EXPECT_EQ(e.last_row, 1502);
        }
        // Asked on a connection of its own: what is committed.
        EXPECT_EQ(rows_in_table(), 1499);
        EXPECT_EQ(window.rows_delivered, 1499);
    }
}

TEST_F(fast_loads_test, a_stopped_run_holds_what_it_reports) {
    numbered_sheet(25000);
    const struct {
        load_method way;
        int rows_per_insert;
    } ways[] = {{load_method::insert, 10}, {load_method::load_data, 0}, {load_method::bulk, 0}};
    for (const auto& w : ways) {
        SCOPED_TRACE(load_method_name(w.way));
        window.stop_at = 2;
        EXPECT_THROW(run(w.way, w.rows_per_insert, "InnoDB"), std::runtime_error);
        EXPECT_EQ(rows_in_table(), window.rows_delivered);
        EXPECT_LT(window.rows_delivered, 25000);
    }
    window.stop_at = 0;
}

TEST_F(fast_loads_test, a_proxy_that_runs_one_statement_of_a_round_trip_loses_no_row) {
    test::first_statement_proxy proxy(server().host, server().port);
    connect(window.connection, proxy.port());
    numbered_sheet(1000);
    run(load_method::insert, 1, "MyISAM");
    EXPECT_EQ(rows_in_table(), 1000);
    EXPECT_EQ(window.rows_delivered, 1000);
    EXPECT_THAT(window.remarks, ::testing::Contains(HasSubstr("one statement at a time")));
}

}  // namespace
}  // namespace tabrovia
