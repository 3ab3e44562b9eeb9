// Whole export runs on small workbooks: the dump file byte for byte, the transfer read back
// from the private server, and each failure of a run once.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <xlsxwriter.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "funcs/cell_text.h"
#include "funcs/myfuns.h"
#include "funcs/plain_window_values.h"
#include "funcs/sql_dump_file.h"
#include "funcs/statement_batches.h"
#include "test_files.h"
#include "test_server.h"
#include "zip_fixture.h"

namespace tabrovia {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using rows = std::vector<std::vector<std::string>>;
using test::read_file;
using test::temp_dir;

// The byte-order mark and the session settings that begin every dump file.
const std::string head(dump_file_head);

// Writes a workbook with libxlsxwriter: `fill` gets each named worksheet in turn.
void write_workbook(const std::string& path, const std::vector<std::string>& sheets,
                    const std::function<void(const std::string&, lxw_worksheet*)>& fill) {
    lxw_workbook* book = workbook_new(path.c_str());
    ASSERT_NE(book, nullptr);
    for (const auto& name : sheets) fill(name, workbook_add_worksheet(book, name.c_str()));
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

// The "Data" sheet of the main runs, starting at B2 so that rows and columns count from the
// used range: a names row, a row of awkward texts, an empty row, a row whose only value is in
// the last column, and a row with a text of blanks and a character beyond the BMP.
void fill_data_sheet(const std::string& name, lxw_worksheet* ws) {
    if (name != "Data") {
        worksheet_write_string(ws, 0, 0, "not this sheet", nullptr);
        return;
    }
    worksheet_write_string(ws, 1, 1, "id", nullptr);
    worksheet_write_string(ws, 1, 2, "name", nullptr);
    worksheet_write_string(ws, 1, 3, "note", nullptr);
    worksheet_write_number(ws, 2, 1, 1, nullptr);
    worksheet_write_string(ws, 2, 2, "it's", nullptr);
    worksheet_write_string(ws, 2, 3, "back\\slash", nullptr);
    worksheet_write_string(ws, 4, 3, "last", nullptr);
    worksheet_write_number(ws, 5, 1, 2, nullptr);
    worksheet_write_string(ws, 5, 2, "   ", nullptr);
    worksheet_write_string(ws, 5, 3, "\xF0\x9F\x98\x80", nullptr);
}

FieldGrid three_fields(const std::string& name_length = "255") {
    return FieldGrid{{{"id", "VARCHAR", "255"},
                      {"name", "VARCHAR", name_length},
                      {"note", "VARCHAR", "255"}}};
}

// The window of a run, recording what the run showed in the order it did.
class recording_window : public plain_window_values {
public:
    std::vector<std::string> events;

    void set_gauge_range(int minimum, int maximum) override {
        plain_window_values::set_gauge_range(minimum, maximum);
        events.push_back("range " + std::to_string(minimum) + ".." + std::to_string(maximum));
    }
    void set_gauge_position(int position) override {
        plain_window_values::set_gauge_position(position);
        events.push_back("position " + std::to_string(position));
    }
    void process_pending_messages() override { events.push_back("messages"); }
};

sheet_list select(int position) { return sheet_list{{}, position}; }

// The run's CREATE TABLE for the three fields in table "orders".
const std::string create_orders =
    " CREATE TABLE `orders` (   `id`  VARCHAR(255)  ,  `name`  VARCHAR(255)  ,  `note`  "
    "VARCHAR(255)  ) ENGINE=MyISAM DEFAULT CHARSET=utf8mb4;";

class export_runs_test : public ::testing::Test {
protected:
    void SetUp() override {
        window.workbook_path = dir.file("orders.xlsx");
        write_workbook(window.workbook_path, {"Other", "Data"}, fill_data_sheet);
        window.table_name = "orders";
        window.fields = three_fields();
        window.names_in_first_row = true;
    }

    temp_dir dir;
    recording_window window;
};

TEST_F(export_runs_test, dump_holds_the_statements_of_the_rows_with_data) {
    const std::string dump = dir.file("orders.SQL");
    myfuns(window).dump_file(dump, select(1));

    EXPECT_EQ(read_file(dump),
              head + create_orders +
                  "insert into `orders` values('1','it\\'s','back\\\\slash' );"
                  "insert into `orders` values('','','last' );"
                  "insert into `orders` values('2','   ','\xF0\x9F\x98\x80' );");
    // The window gets its turn after each statement; progress moves as the file comes to
    // hold the rows, here when the run closes it.
    EXPECT_EQ(window.events,
              (std::vector<std::string>{"range 0..5", "position 0", "messages", "messages",
                                        "messages", "position 2", "position 4", "position 5"}));
    EXPECT_TRUE(window.notices.empty());
}

// A window that takes its turn slowly, as a long run does between its statements, and looks
// at the dump file each time: the file grows while the run goes on, not only at its end.
TEST_F(export_runs_test, a_dump_watched_during_a_long_run_grows) {
    const std::string dump = dir.file("watched.SQL");
    struct watching_window : recording_window {
        std::string path;
        std::vector<std::uintmax_t> sizes;
        void process_pending_messages() override {
            sizes.push_back(std::filesystem::file_size(path));
            std::this_thread::sleep_for(sql_dump_file::flush_interval + std::chrono::milliseconds(100));
        }
    } slow;
    slow.workbook_path = window.workbook_path;
    slow.table_name = window.table_name;
    slow.fields = window.fields;
    slow.names_in_first_row = true;
    slow.path = dump;
    myfuns(slow).dump_file(dump, select(1));

    const std::string first_rows = head + create_orders +
                                   "insert into `orders` values('1','it\\'s','back\\\\slash' );"
                                   "insert into `orders` values('','','last' );";
    ASSERT_EQ(slow.sizes.size(), 3u);
    // Half a second passes between the window's turns: at each turn after the first, the
    // file holds every row made so far.
    EXPECT_EQ(slow.sizes[1], first_rows.size());
    EXPECT_EQ(slow.sizes[2], read_file(dump).size());
    EXPECT_EQ(slow.rows_delivered, 3);
}

TEST_F(export_runs_test, the_empty_rows_of_a_sparse_sheet_are_skipped_unread) {
    // A1 and XFD1048576: a used range of 16384 columns by 1048576 rows, two of them with data.
    window.workbook_path = dir.file("corners.xlsx");
    write_workbook(window.workbook_path, {"Data"}, [](const std::string&, lxw_worksheet* ws) {
        worksheet_write_string(ws, 0, 0, "first", nullptr);
        worksheet_write_string(ws, 1048575, 16383, "last", nullptr);
    });
    window.names_in_first_row = false;
    window.fields.rows.assign(16384, field_row{"c", "TEXT", ""});
    const std::string dump = dir.file("corners.SQL");
    myfuns(window).dump_file(dump, select(0));

    const std::string text = read_file(dump);
    std::string empties;
    for (int c = 1; c < 16384; ++c) empties += "'',";
    EXPECT_TRUE(text.ends_with("insert into `orders` values('first'," +
                               empties.substr(0, empties.size() - 1) + " );" +
                               "insert into `orders` values(" + empties + "'last' );"));
    EXPECT_EQ(window.gauge_max, 1048576);
    EXPECT_EQ(window.gauge_position, 1048576);
}

TEST_F(export_runs_test, names_row_alone_gives_the_create_table_only) {
    window.workbook_path = dir.file("names.xlsx");
    write_workbook(window.workbook_path, {"Data"}, [](const std::string&, lxw_worksheet* ws) {
        worksheet_write_string(ws, 0, 0, "id", nullptr);
    });
    window.fields = FieldGrid{{{"id", "VARCHAR", "255"}}};
    const std::string dump = dir.file("names.SQL");
    myfuns(window).dump_file(dump, select(0));
    EXPECT_EQ(read_file(dump),
              head + " CREATE TABLE `orders` (   `id`  VARCHAR(255)  ) ENGINE=MyISAM DEFAULT "
                    "CHARSET=utf8mb4;");
    EXPECT_EQ(window.events, (std::vector<std::string>{"range 0..1", "position 0"}));
}

TEST_F(export_runs_test, dump_into_a_missing_folder_fails_before_anything_is_read) {
    const std::string dump = dir.file("no-such-folder/orders.SQL");
    try {
        myfuns(window).dump_file(dump, select(1));
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(), HasSubstr("Cannot create file \"" + dump + "\". "));
    }
    EXPECT_TRUE(window.events.empty());
    EXPECT_TRUE(window.notices.empty());
}

TEST_F(export_runs_test, workbook_that_cannot_be_opened_is_reported_and_the_run_completes) {
    const std::string text_file = dir.file("notes.xlsx");
    std::ofstream(text_file) << "not a workbook";
    struct unopenable {
        std::string workbook;
        int position;
        std::string in_message;
    };
    const std::vector<unopenable> cases = {
        {dir.file("missing.xlsx"), 1, "missing.xlsx"},
        {text_file, 1, "notes.xlsx"},
        {window.workbook_path, 2, "has no worksheet number 3"},
        {window.workbook_path, -1, "No worksheet of"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in_message);
        recording_window w;
        w.workbook_path = c.workbook;
        w.table_name = "orders";
        w.fields = three_fields();
        const std::string dump = dir.file("orders.SQL");
        std::ofstream(dump) << "an earlier, longer file that must leave no trace";
        myfuns(w).dump_file(dump, select(c.position));
        ASSERT_EQ(w.notices.size(), 1u);
        EXPECT_THAT(w.notices[0], HasSubstr(c.in_message));
        EXPECT_EQ(read_file(dump), head + create_orders);
        EXPECT_TRUE(w.events.empty());
    }
}

TEST_F(export_runs_test, error_value_ends_the_run_naming_its_cell) {
    // Sheet "Data", B2:C5: a, 1 / b, 2 / c, #DIV/0! / d, 4.
    window.workbook_path = TABROVIA_FIXTURES_DIR "/error_value_in_row_3.xlsx";
    window.names_in_first_row = false;
    window.fields = FieldGrid{{{"letter", "VARCHAR", "255"}, {"number", "VARCHAR", "255"}}};
    const std::string dump = dir.file("errors.SQL");
    try {
        myfuns(window).dump_file(dump, select(0));
        FAIL() << "no error";
    } catch (const conversion_error& e) {
        EXPECT_STREQ(e.what(), "Could not convert variant of type (Error) into type (OleStr)");
        EXPECT_EQ(e.sheet, "Data");
        EXPECT_EQ(e.row, 4);
        EXPECT_EQ(e.col, 3);
    }
    EXPECT_EQ(read_file(dump),
              head +
                  " CREATE TABLE `orders` (   `letter`  VARCHAR(255)  ,  `number`  VARCHAR(255)  "
                  ") ENGINE=MyISAM DEFAULT CHARSET=utf8mb4;"
                  "insert into `orders` values('a','1' );insert into `orders` values('b','2' );");
    EXPECT_EQ(window.gauge_position, 2);
}

TEST_F(export_runs_test, error_value_deep_in_a_long_sheet_comes_after_every_row_before_it) {
    // Rows 1 to 3000 hold their number, but for row 2500, which holds #N/A: the rows are made
    // ahead of their delivery, and the error must still wait for the rows before it.
    std::string rows;
    for (int r = 1; r <= 3000; ++r) {
        const std::string n = std::to_string(r);
        rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\"" +
                (r == 2500 ? " t=\"e\"><v>#N/A</v>" : "><v>" + n + "</v>") + "</c></row>";
    }
    window.workbook_path = dir.file("long.xlsx");
    testing_support::write_zip(window.workbook_path, testing_support::one_sheet(rows));
    window.names_in_first_row = false;
    window.fields = FieldGrid{{{"n", "VARCHAR", "255"}}};
    const std::string dump = dir.file("long.SQL");
    try {
        myfuns(window).dump_file(dump, select(0));
        FAIL() << "no error";
    } catch (const conversion_error& e) {
        EXPECT_EQ(e.sheet, "Sheet1");
        EXPECT_EQ(e.row, 2500);
        EXPECT_EQ(e.col, 1);
    }
    std::string expected =
        head + " CREATE TABLE `orders` (   `n`  VARCHAR(255)  ) ENGINE=MyISAM DEFAULT CHARSET=utf8mb4;";
    for (int r = 1; r < 2500; ++r) expected += "insert into `orders` values('" + std::to_string(r) + "' );";
    EXPECT_EQ(read_file(dump), expected);
    EXPECT_EQ(window.gauge_position, 2499);
}

TEST_F(export_runs_test, dump_groups_rows_into_inserts_as_asked) {
    window.export_options.rows_per_insert = 2;
    const std::string dump = dir.file("orders.SQL");
    myfuns(window).dump_file(dump, select(1));
    EXPECT_EQ(read_file(dump),
              head + create_orders +
                  "insert into `orders` values('1','it\\'s','back\\\\slash' ),('','','last' );"
                  "insert into `orders` values('2','   ','\xF0\x9F\x98\x80' );");
    EXPECT_EQ(window.events,
              (std::vector<std::string>{"range 0..5", "position 0", "messages", "messages",
                                        "position 4", "position 5"}));
    EXPECT_EQ(window.rows_delivered, 3);
}

TEST_F(export_runs_test, an_insert_of_several_rows_stays_within_a_mebibyte_unless_one_row_is_larger) {
    // Rows 1 to 4 hold about 300 kB each, row 5 about 1.2 MB, row 6 a few bytes.
    window.workbook_path = dir.file("wide.xlsx");
    write_workbook(window.workbook_path, {"Data"}, [](const std::string&, lxw_worksheet* ws) {
        const std::string ten_k(10000, 'x'), twenty_k(20000, 'y');
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 30; ++c) worksheet_write_string(ws, r, c, ten_k.c_str(), nullptr);
        for (int c = 0; c < 60; ++c) worksheet_write_string(ws, 4, c, twenty_k.c_str(), nullptr);
        worksheet_write_string(ws, 5, 0, "small", nullptr);
    });
    window.names_in_first_row = false;
    window.fields.rows.assign(60, field_row{"c", "TEXT", ""});
    window.export_options.rows_per_insert = 1000;
    const std::string dump = dir.file("wide.SQL");
    myfuns(window).dump_file(dump, select(0));

    std::string text = read_file(dump);
    std::vector<std::size_t> rows_per_statement;
    for (std::size_t at = text.find("insert into"); at != std::string::npos;) {
        const std::size_t next = text.find("insert into", at + 1);
        const std::string statement = text.substr(at, next - at);
        std::size_t rows = 1;
        for (std::size_t p = statement.find(" ),("); p != std::string::npos;
             p = statement.find(" ),(", p + 1))
            ++rows;
        if (rows > 1) {
            EXPECT_LE(statement.size(), std::size_t{1} << 20);
        }
        rows_per_statement.push_back(rows);
        at = next;
    }
    EXPECT_EQ(rows_per_statement, (std::vector<std::size_t>{3, 1, 1, 1}));
}

TEST_F(export_runs_test, dump_for_an_existing_table_drops_it_first_or_holds_only_the_rows) {
    const std::string dump = dir.file("orders.SQL");
    const std::string inserts =
        "insert into `orders` values('1','it\\'s','back\\\\slash' );"
        "insert into `orders` values('','','last' );"
        "insert into `orders` values('2','   ','\xF0\x9F\x98\x80' );";
    window.export_options.existing_table = if_exists::replace;
    myfuns(window).dump_file(dump, select(1));
    EXPECT_EQ(read_file(dump), head + "DROP TABLE IF EXISTS `orders`;" + create_orders + inserts);

    window.export_options.existing_table = if_exists::append;
    myfuns(window).dump_file(dump, select(1));
    EXPECT_EQ(read_file(dump), head + inserts);
}

// The rows of a sheet of `count` rows, each its number and a text, starting at B3 so that
// sheet rows and used-range rows differ.
void fill_numbered_rows(lxw_worksheet* ws, int count, int bad_row = 0) {
    for (int r = 0; r < count; ++r) {
        worksheet_write_number(ws, r + 2, 1, r + 1, nullptr);
        worksheet_write_string(ws, r + 2, 2, r + 1 == bad_row ? "too long" : "ok", nullptr);
    }
}

// The transfer, on a database of its own on the private server.
class transfer_test : public server_test {
protected:
    void SetUp() override {
        server_test::SetUp();
        if (IsSkipped()) return;
        db.emplace(server());
        window.workbook_path = dir.file("orders.xlsx");
        write_workbook(window.workbook_path, {"Other", "Data"}, fill_data_sheet);
        window.table_name = "orders";
        window.fields = three_fields();
        window.names_in_first_row = true;
        server().connect(window.connection);
        window.connection.set_database(db->name());
    }

    // The sheet of fill_numbered_rows, into an id and a name of three characters at most.
    void use_numbered_sheet(int count, int bad_row = 0) {
        window.workbook_path = dir.file("numbers.xlsx");
        write_workbook(window.workbook_path, {"Data"}, [&](const std::string&, lxw_worksheet* ws) {
            fill_numbered_rows(ws, count, bad_row);
        });
        window.names_in_first_row = false;
        window.fields = FieldGrid{{{"id", "VARCHAR", "255"}, {"name", "VARCHAR", "3"}}};
    }

    // The refusal that ends the transfer, in a session that refuses a too long text.
    statement_refused refusal() {
        window.connection.exec_sql("SET SESSION sql_mode = 'STRICT_ALL_TABLES'");
        try {
            myfuns(window).start_transfer(select(0));
        } catch (const statement_refused& e) {
            return e;
        }
        ADD_FAILURE() << "no refusal";
        return statement_refused("", 0, 0);
    }

    temp_dir dir;
    std::optional<scratch_database> db;
    recording_window window;
};

TEST_F(transfer_test, rows_with_data_reach_the_table) {
    myfuns(window).start_transfer(select(1));
    EXPECT_EQ(db->query("SELECT id, name, note FROM orders"),
              (rows{{"1", "it's", "back\\slash"}, {"", "", "last"}, {"2", "   ", "\xF0\x9F\x98\x80"}}));
    // The rows go out as one INSERT of several rows: the gauge moves as its result is read,
    // and the window gets its turn after the batch.
    EXPECT_EQ(window.events,
              (std::vector<std::string>{"range 0..5", "position 0", "position 5", "messages"}));
    EXPECT_EQ(window.rows_delivered, 3);
    EXPECT_EQ(window.rows_offered, 4);
}

TEST_F(transfer_test, existing_table_is_refused_before_the_workbook_is_read) {
    db->execute("CREATE TABLE orders (a INT)");
    EXPECT_THAT([&] { myfuns(window).start_transfer(select(1)); },
                ::testing::ThrowsMessage<std::runtime_error>(HasSubstr("already exists")));
    EXPECT_TRUE(window.events.empty());
    EXPECT_TRUE(window.notices.empty());
}

TEST_F(transfer_test, workbook_that_cannot_be_opened_leaves_the_table_empty) {
    window.workbook_path = dir.file("missing.xlsx");
    myfuns(window).start_transfer(select(1));
    ASSERT_EQ(window.notices.size(), 1u);
    EXPECT_THAT(window.notices[0], HasSubstr("missing.xlsx"));
    EXPECT_EQ(db->query("SHOW TABLES"), (rows{{"orders"}}));
    EXPECT_TRUE(db->query("SELECT * FROM orders").empty());
}

TEST_F(transfer_test, refused_insert_keeps_the_rows_before_and_sends_no_more) {
    window.workbook_path = dir.file("long.xlsx");
    write_workbook(window.workbook_path, {"Data"}, [](const std::string&, lxw_worksheet* ws) {
        const char* names[] = {"a", "b", "too long", "d"};
        for (int r = 0; r < 4; ++r) {
            worksheet_write_number(ws, r, 0, r + 1, nullptr);
            worksheet_write_string(ws, r, 1, names[r], nullptr);
            worksheet_write_string(ws, r, 2, "x", nullptr);
        }
    });
    window.names_in_first_row = false;
    window.fields = three_fields("3");
    window.connection.exec_sql("SET SESSION sql_mode = 'STRICT_ALL_TABLES'");
    EXPECT_THAT([&] { myfuns(window).start_transfer(select(0)); },
                ::testing::ThrowsMessage<std::runtime_error>(HasSubstr("Data too long")));
    EXPECT_EQ(db->query("SELECT id, name FROM orders"), (rows{{"1", "a"}, {"2", "b"}}));
    EXPECT_EQ(window.gauge_position, 2);
}

TEST_F(transfer_test, refused_insert_deep_in_a_long_sheet_stops_the_rows_made_ahead) {
    use_numbered_sheet(2000, 1500);
    const statement_refused e = refusal();
    EXPECT_THAT(e.what(), HasSubstr("Data too long"));
    // Data row 1500 stands on sheet row 1502.
    EXPECT_EQ(e.sheet, "Data");
    EXPECT_EQ(e.first_row, 1502);
    EXPECT_EQ(e.last_row, 1502);
    // Mid-batch: the server ran the statements before the refused one and none after it.
    EXPECT_EQ(db->query("SELECT COUNT(*), MAX(id + 0) FROM orders"), (rows{{"1499", "1499"}}));
    EXPECT_EQ(window.gauge_position, 1499);
    EXPECT_EQ(window.rows_delivered, 1499);
    EXPECT_EQ(window.rows_offered, 2000);
}

TEST_F(transfer_test, a_cell_error_comes_after_the_rows_gathered_before_it) {
    // Row 1500 holds #N/A: the 1,499 rows before it, still gathered for their batch, go out
    // before the error ends the run.
    std::string xml;
    for (int r = 1; r <= 2000; ++r) {
        const std::string n = std::to_string(r);
        xml += "<row r=\"" + n + "\"><c r=\"A" + n + "\"" +
               (r == 1500 ? " t=\"e\"><v>#N/A</v>" : "><v>" + n + "</v>") + "</c></row>";
    }
    window.workbook_path = dir.file("long.xlsx");
    testing_support::write_zip(window.workbook_path, testing_support::one_sheet(xml));
    window.names_in_first_row = false;
    window.fields = FieldGrid{{{"n", "VARCHAR", "255"}}};
    EXPECT_THROW(myfuns(window).start_transfer(select(0)), conversion_error);
    EXPECT_EQ(db->query("SELECT COUNT(*), MAX(n + 0) FROM orders"), (rows{{"1499", "1499"}}));
    EXPECT_EQ(window.rows_delivered, 1499);
}

// Measured on the server: a session that starts lax and two hours east of UTC stores the
// first second of TIMESTAMP as zeros, 0e999999999 in an INT as 2147483647 and 2024-02-30 as a
// zero date, all with warnings only. The transfer's own session stores the first and refuses
// the others, in MyISAM and in InnoDB.
TEST_F(transfer_test, a_lax_session_east_of_utc_stores_no_changed_value) {
    struct lax_case {
        const char* type;
        const char* length;
        const char* cell;
        const char* stored;  // nullptr: refused
    };
    const lax_case cases[] = {
        {"TIMESTAMP", "", "1970-01-01 00:00:01", "1970-01-01 00:00:01"},
        {"TIMESTAMP", "", "1970-01-01 00:00:00", nullptr},
        {"INT", "11", "0e999999999", nullptr},
        {"DATE", "", "2024-02-30", nullptr},
    };
    window.workbook_path = dir.file("lax.xlsx");
    window.names_in_first_row = false;
    for (const char* engine : {"MyISAM", "InnoDB"}) {
        for (const lax_case& c : cases) {
            SCOPED_TRACE(std::string(engine) + " " + c.type + " " + c.cell);
            write_workbook(window.workbook_path, {"Data"}, [&](const std::string&, lxw_worksheet* ws) {
                worksheet_write_string(ws, 0, 0, c.cell, nullptr);
            });
            window.fields = FieldGrid{{{"v", c.type, c.length}}};
            window.export_options.engine = engine;
            window.export_options.existing_table = if_exists::replace;
            window.connection.exec_sql("SET SESSION sql_mode = '', time_zone = '+02:00'");
            if (c.stored) {
                myfuns(window).start_transfer(select(0));
                EXPECT_EQ(db->query("SET STATEMENT time_zone = '+00:00' FOR SELECT v FROM orders"),
                          (rows{{c.stored}}));
            } else {
                EXPECT_THROW(myfuns(window).start_transfer(select(0)), statement_refused);
                EXPECT_TRUE(db->query("SELECT v FROM orders").empty());
            }
        }
    }
}

// Appending, the key's texts are compared under the existing column's collation, as measured:
// 'abc' and 'ABC ' are two values in a utf8mb4_bin key, one in a general_ci key, and one in a
// latin1_swedish_ci key, which the check does not know and says so.
TEST_F(transfer_test, an_append_compares_key_texts_under_the_columns_collation) {
    struct remarking_window : recording_window {
        std::vector<std::string> remarks;
        void remark(const std::string& line) override { remarks.push_back(line); }
    } remarking;
    remarking.workbook_path = dir.file("codes.xlsx");
    write_workbook(remarking.workbook_path, {"Data"}, [](const std::string&, lxw_worksheet* ws) {
        worksheet_write_string(ws, 0, 0, "abc", nullptr);
        worksheet_write_string(ws, 1, 0, "ABC ", nullptr);
    });
    remarking.table_name = "orders";
    remarking.fields = FieldGrid{{{"code", "VARCHAR", "10"}}};
    remarking.names_in_first_row = false;
    remarking.export_options.existing_table = if_exists::append;
    remarking.export_options.primary_key = "code";
    // As the programs connect for a run that may load its rows: no remark that the server
    // refused LOAD DATA LOCAL.
    connection_options announced;
    announced.local_infile = true;
    remarking.connection.set_options(announced);
    server().connect(remarking.connection);
    remarking.connection.set_database(db->name());
    for (const char* collation : {"utf8mb4_bin", "utf8mb4_general_ci", "latin1_swedish_ci"}) {
        SCOPED_TRACE(collation);
        remarking.remarks.clear();
        db->execute("DROP TABLE IF EXISTS orders");
        db->execute(std::string("CREATE TABLE orders (code VARCHAR(10) CHARACTER SET ") +
                    (collation[0] == 'l' ? "latin1" : "utf8mb4") + " COLLATE " + collation +
                    " PRIMARY KEY)");
        if (collation == std::string("utf8mb4_bin")) {
            myfuns(remarking).start_transfer(select(0));
            EXPECT_EQ(db->query("SELECT COUNT(*) FROM orders"), (rows{{"2"}}));
            EXPECT_TRUE(remarking.remarks.empty());
        } else if (collation == std::string("utf8mb4_general_ci")) {
            EXPECT_THAT([&] { myfuns(remarking).start_transfer(select(0)); },
                        ::testing::ThrowsMessage<std::runtime_error>(
                            HasSubstr("holds 'ABC ', which the key holds equal to 'abc'")));
            EXPECT_TRUE(db->query("SELECT * FROM orders").empty());
        } else {
            EXPECT_THROW(myfuns(remarking).start_transfer(select(0)), statement_refused);
            ASSERT_EQ(remarking.remarks.size(), 1u);
            EXPECT_THAT(remarking.remarks[0], HasSubstr("latin1_swedish_ci"));
        }
    }
}

TEST_F(transfer_test, several_rows_to_an_insert_give_the_same_table) {
    use_numbered_sheet(2500);
    myfuns(window).start_transfer(select(0));
    const auto per_row = db->query("CHECKSUM TABLE orders");

    for (const int n : {7, 1000}) {
        SCOPED_TRACE(n);
        db->execute("DROP TABLE orders");
        window.export_options.rows_per_insert = n;
        window.events.clear();
        myfuns(window).start_transfer(select(0));
        EXPECT_EQ(db->query("CHECKSUM TABLE orders").at(0).at(1), per_row.at(0).at(1));
        EXPECT_EQ(window.rows_delivered, 2500);
        EXPECT_EQ(window.gauge_position, 2500);
    }
}

TEST_F(transfer_test, a_refused_insert_of_several_rows_names_the_row_at_fault) {
    use_numbered_sheet(100, 25);
    window.export_options.rows_per_insert = 10;
    const statement_refused e = refusal();
    EXPECT_THAT(e.what(), HasSubstr("Data too long"));
    // Data row 25, on sheet row 27; MyISAM kept rows 21 to 24 of its INSERT.
    EXPECT_EQ(e.first_row, 27);
    EXPECT_EQ(e.last_row, 27);
    EXPECT_EQ(db->query("SELECT COUNT(*) FROM orders"), (rows{{"24"}}));
    EXPECT_EQ(window.rows_delivered, 24);
    EXPECT_EQ(window.gauge_position, 24);
}

TEST_F(transfer_test, an_existing_table_is_replaced_or_appended_to_as_asked) {
    db->execute("CREATE TABLE orders (a INT)");
    db->execute("INSERT INTO orders VALUES (7)");
    window.export_options.existing_table = if_exists::replace;
    myfuns(window).start_transfer(select(1));
    EXPECT_EQ(db->query("SELECT COUNT(*) FROM orders"), (rows{{"3"}}));

    window.export_options.existing_table = if_exists::append;
    window.export_options.rows_per_insert = 2;
    myfuns(window).start_transfer(select(1));
    EXPECT_EQ(db->query("SELECT COUNT(*) FROM orders"), (rows{{"6"}}));

    // Without a row of names the values go in by position: a table of another width is
    // refused before any row.
    window.names_in_first_row = false;
    window.fields.rows.pop_back();
    window.events.clear();
    EXPECT_THAT([&] { myfuns(window).start_transfer(select(1)); },
                ::testing::ThrowsMessage<std::runtime_error>(HasSubstr(
                    "the sheet gives 2 fields and the table takes 3 columns by position")));
    EXPECT_EQ(db->query("SELECT COUNT(*) FROM orders"), (rows{{"6"}}));
    EXPECT_TRUE(window.events.empty());
}

}  // namespace
}  // namespace tabrovia
