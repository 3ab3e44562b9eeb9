/*
 * Writes small workbooks with libxlsxwriter, lists their worksheets with loadsheets and turns the
 * columns of the selected one into field rows with load_grid. The list has to be loaded first,
 * because load_grid takes the worksheet's name and the selection from it. Window and grid are
 * shared by the calls of one test, so notices and rows stay from one load to the next until a test
 * resets them. Expected names follow from the used range, the header texts and the names already
 * given; the failing loads also pin down what is left in the list, the grid and the notices.
 */
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "funcs/cell_text.h"
#include "funcs/myfuns.h"
#include "funcs/plain_window_values.h"

namespace tabrovia {
namespace {

namespace fs = std::filesystem;

class SheetCatalogue : public ::testing::Test {
protected:
    void SetUp() override {
        // The running test's name is part of the folder, so tests do not meet in each other's
        // files.
        dir_ = fs::temp_directory_path() /
               ("tabrovia_catalogue_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A workbook with one worksheet filled by `fill`.
    std::string one_sheet(const std::function<void(lxw_worksheet*)>& fill) {
        return workbook_of([&](lxw_workbook* book) { fill(workbook_add_worksheet(book, "Data")); });
    }
    // The running number lets one test make several workbooks without overwriting one. The file is
    // written by workbook_close, so the path is handed out only after it.
    std::string workbook_of(const std::function<void(lxw_workbook*)>& fill) {
        const std::string path = (dir_ / ("book" + std::to_string(++made_) + ".xlsx")).string();
        lxw_workbook* book = workbook_new(path.c_str());
        fill(book);
        EXPECT_EQ(workbook_close(book), LXW_NO_ERROR);
        return path;
    }

    // Field rows of the only worksheet of `path`.
    std::vector<std::string> names_of(const std::string& path, bool row_names) {
        // The list starts empty and loadsheets selects the first worksheet, which load_grid then
        // reads. Type and length are checked here for every row, so the tests need to compare
        // names only.
        sheet_list sheets;
        funs_.loadsheets(path, sheets);
        EXPECT_TRUE(funs_.load_grid(grid_, path, row_names, sheets));
        std::vector<std::string> names;
        for (const field_row& row : grid_.rows) {
            EXPECT_EQ(row.type, "VARCHAR");
            EXPECT_EQ(row.length, "255");
            names.push_back(row.name);
        }
        return names;
    }

    fs::path dir_;
    int made_ = 0;
    // Has to stand before funs_, which is built from it: members are initialised in the order they
    // are declared.
    plain_window_values window_;
    myfuns funs_{window_};
    FieldGrid grid_;
};

using names = std::vector<std::string>;

TEST_F(SheetCatalogue, ListsWorksheetsOnlyAndSelectsTheFirst) {
    const std::string path = workbook_of([](lxw_workbook* book) {
        lxw_worksheet* data = workbook_add_worksheet(book, "Data \xC3\x84");
        for (int r = 0; r < 3; ++r) worksheet_write_number(data, r, 0, r, nullptr);
        lxw_chart* chart = workbook_add_chart(book, LXW_CHART_COLUMN);
        chart_add_series(chart, nullptr, "='Data \xC3\x84'!$A$1:$A$3");
        chartsheet_set_chart(workbook_add_chartsheet(book, "Chart"), chart);
        worksheet_hide(workbook_add_worksheet(book, "Hidden"));
    });
    // An old name and no selection go in, so the test shows that both are replaced. The chart
    // sheet is missing from the result, while the hidden worksheet is listed.
    sheet_list sheets{{"old"}, -1};
    funs_.loadsheets(path, sheets);
    EXPECT_EQ(sheets.names, (names{"Data \xC3\x84", "Hidden"}));
    EXPECT_EQ(sheets.selected, 0);
}

TEST_F(SheetCatalogue, AFileThatCannotBeListedLeavesTheListAlone) {
    // The second entry is selected, so a reset to 0 or -1 would show as well as a changed name.
    sheet_list sheets{{"a", "b"}, 1};
    EXPECT_THROW(funs_.loadsheets((dir_ / "missing.xlsx").string(), sheets), std::runtime_error);
    EXPECT_EQ(sheets.names, (names{"a", "b"}));
    EXPECT_EQ(sheets.selected, 1);
}

TEST_F(SheetCatalogue, ColumnNamesWithoutTheFirstRow) {
    const std::string path = one_sheet([](lxw_worksheet* s) {
        worksheet_write_string(s, 0, 0, "ID", nullptr);
        // D6 is the rightmost cell, so the used range is four columns wide although B and C are
        // empty. "ID" stays unread, and the first default name has no number.
        worksheet_write_number(s, 5, 3, 1, nullptr);
    });
    EXPECT_EQ(names_of(path, false), (names{"column", "column_1", "column_2", "column_3"}));
}

TEST_F(SheetCatalogue, ColumnNamesFromTheFirstRow) {
    const std::string path = one_sheet([](lxw_worksheet* s) {
        // The blank E1 becomes "column", so the text "column" after it becomes "column_1". "
        // lead", "_id" and "Ärger" are not taken as names and get the next default ones, up to
        // "column_4". "İtem" is lowered to a plain "item", and the second "Name" becomes "name_1".
        const char* texts[] = {"ID", "Name", "Order Date", "Name", nullptr, "column",
                               " lead", "_id", "\xC3\x84rger", "\xC4\xB0tem"};
        for (int c = 0; c < 10; ++c)
            if (texts[c]) worksheet_write_string(s, 0, c, texts[c], nullptr);
        worksheet_write_number(s, 0, 10, 2012, nullptr);   // a year names it by its text
        worksheet_write_boolean(s, 0, 11, 1, nullptr);    // its text "True" is a name
        worksheet_write_string(s, 1, 0, "data", nullptr);
    });
    EXPECT_EQ(names_of(path, true),
              (names{"id", "name", "order_date", "name_1", "column", "column_1", "column_2",
                     "column_3", "column_4", "item", "2012", "true"}));
}

// Every column of the widest sheet gets its name at once: naming them used to take time
// growing with the square of their number (20 s of CPU for this sheet).
TEST_F(SheetCatalogue, TheWidestSheetIsNamedColumnByColumn) {
    const std::string path = one_sheet([](lxw_worksheet* s) {
        worksheet_write_string(s, 0, 0, "Name", nullptr);
        worksheet_write_string(s, 0, 16383, "name_1", nullptr);  // XFD1
    });
    const names without = names_of(path, false);
    // An assertion that ends the test, since the lines below index up to the last column.
    ASSERT_EQ(without.size(), 16384u);
    EXPECT_EQ(without[0], "column");
    // Stops at the first wrong name instead of reporting thousands of them.
    for (std::size_t c = 1; c < without.size(); ++c)
        ASSERT_EQ(without[c], "column_" + std::to_string(c)) << c;

    // Column 1 is the first without a header and becomes "column", so column c becomes "column_"
    // and c - 1: 16382 gives "column_16381". The last header keeps "name_1", as no second "Name"
    // claimed it.
    const names with = names_of(path, true);
    ASSERT_EQ(with.size(), 16384u);
    EXPECT_EQ(with[0], "name");
    EXPECT_EQ(with[1], "column");
    EXPECT_EQ(with[16382], "column_16381");
    EXPECT_EQ(with[16383], "name_1");
}

TEST_F(SheetCatalogue, ASecondLoadReplacesEveryRow) {
    // Four rows stand against the sheet's two columns, with other types and lengths, so a row left
    // over or only renamed would fail in names_of.
    grid_.rows = {{"c", "INT", "1"}, {"b", "TEXT", ""}, {"a", "DATE", ""}, {"x", "", ""}};
    const std::string path = one_sheet([](lxw_worksheet* s) {
        worksheet_write_string(s, 0, 0, "a", nullptr);
        worksheet_write_string(s, 0, 1, "b", nullptr);
    });
    // Old names never clash with the new ones: 'b' stays 'b', not 'b_1'.
    EXPECT_EQ(names_of(path, true), (names{"a", "b"}));
}

TEST_F(SheetCatalogue, DataAwayFromA1KeepsEveryColumnAndItsHeader) {
    const std::string path = one_sheet([](lxw_worksheet* s) {
        // The used range starts at C3, so the header is sheet row 3 and the columns are C to E. D
        // and E count though they hold nothing below their header.
        worksheet_write_string(s, 2, 2, "Alpha", nullptr);
        worksheet_write_string(s, 2, 3, "Beta", nullptr);
        worksheet_write_string(s, 2, 4, "Gamma", nullptr);
        worksheet_write_number(s, 3, 2, 1, nullptr);
    });
    EXPECT_EQ(names_of(path, true), (names{"alpha", "beta", "gamma"}));
}

TEST_F(SheetCatalogue, SingleCellAndEmptySheetsGiveOneRow) {
    EXPECT_EQ(names_of(one_sheet([](lxw_worksheet* s) {
                  worksheet_write_string(s, 6, 4, "Only", nullptr);
              }),
                       true),
              (names{"only"}));
    // A sheet without cells still gives one column, and with no header text it takes the default
    // name.
    EXPECT_EQ(names_of(one_sheet([](lxw_worksheet*) {}), true), (names{"column"}));
}

TEST_F(SheetCatalogue, OpeningFailuresAreReportedTwiceAndLeaveTheGrid) {
    const std::string good = one_sheet([](lxw_worksheet* s) {
        worksheet_write_string(s, 0, 0, "a", nullptr);
    });
    const fs::path not_a_workbook = dir_ / "notes.xlsx";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // file is opened as a workbook.
    std::ofstream(not_a_workbook) << "just text";
    // The lists are written by hand, because the first two files cannot be listed and the last two
    // need a selection loadsheets would not give.
    const struct {
        std::string path;
        sheet_list sheets;
    } cases[] = {
        {(dir_ / "missing.xlsx").string(), {{"Data"}, 0}},
        {not_a_workbook.string(), {{"Data"}, 0}},
        {good, {{"Data"}, -1}},  // nothing selected
        {good, {{"Data", "Gone"}, 1}},  // a worksheet the file no longer has
    };
    for (const auto& c : cases) {
        // Notices pile up over the cases, so without this the count of two would hold for the
        // first case only.
        window_.notices.clear();
        grid_.rows = {{"kept", "INT", "3"}};
        EXPECT_FALSE(funs_.load_grid(grid_, c.path, true, c.sheets)) << c.path;
        ASSERT_EQ(window_.notices.size(), 2u) << c.path;
        EXPECT_FALSE(window_.notices[0].empty());
        EXPECT_EQ(window_.notices[1], "Could not open this File!");
        ASSERT_EQ(grid_.rows.size(), 1u);
        EXPECT_EQ(grid_.rows[0].name, "kept");
    }
}

// A header cell holding #N/A has no text: the load fails after the rows were resized, and
// loads when the first row is not read.
TEST_F(SheetCatalogue, AnErrorValueInTheHeaderRowPassesOn) {
    const std::string path = std::string(TABROVIA_FIXTURES_DIR) + "/header_na_error.xlsx";
    sheet_list sheets;
    funs_.loadsheets(path, sheets);
    try {
        funs_.load_grid(grid_, path, true, sheets);
        FAIL() << "an error value gave a header text";
    } catch (const conversion_error& e) {
        EXPECT_STREQ(e.what(), "Could not convert variant of type (Error) into type (OleStr)");
        EXPECT_EQ(e.sheet, "Sheet1");
        // Row and column count from 1 here, so this is cell B1.
        EXPECT_EQ(e.row, 1);
        EXPECT_EQ(e.col, 2);
    }
    // All three rows are there although the second header failed. The error reaches the caller as
    // an exception alone, with no notice in the window.
    EXPECT_EQ(grid_.rows.size(), 3u);
    EXPECT_TRUE(window_.notices.empty());
    EXPECT_EQ(names_of(path, false), (names{"column", "column_1", "column_2"}));
}

}  // namespace
}  // namespace tabrovia
