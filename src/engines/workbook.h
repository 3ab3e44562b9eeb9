#pragma once
// The one interface through which the conversion reads a workbook, whatever its format.
// A workbook is opened by path, lists its worksheets (worksheets only, hidden ones included,
// in workbook order), activates one, and answers its used range and the value of any cell.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cell_value.h"
#include "column_facts.h"
#include "read_meter.h"
#include "sheet_layout.h"

namespace tabrovia {

// The bounding box of the used cells of a worksheet, 1-based. A cell is used when it holds a
// value of any kind but empty; formatting alone does not count. A worksheet without any used
// cell reports A1 with one row and one column.
struct used_range {
    int first_row = 1;
    int first_col = 1;
    int rows = 1;
    int cols = 1;
};

class workbook {
public:
    virtual ~workbook() = default;

    // The names of the worksheets, in workbook order.
    virtual const std::vector<std::string>& worksheet_names() const = 0;

    // Makes worksheet `index` (0-based, as in the sheet list) the active one.
    virtual void activate(int index) = 0;

    // The used range of the active worksheet.
    virtual used_range used() = 0;

    // The value of a cell of the active worksheet, counted from the used range's top-left
    // cell: cell(1, 1) is that cell. Cells outside the used range are empty. Reading the rows
    // in ascending order, every cell of a row any number of times, is the cheap path; any
    // other order is allowed and correct, but may cost a re-read of the sheet.
    virtual cell_value cell(int row, int col) = 0;

    // Whether row `row` (counted as in cell()) holds any value. A reader that knows which
    // rows are empty answers without looking at their cells, so a sheet whose used range is
    // mostly empty rows is exported without reading each of their cells.
    virtual bool row_has_values(int row);

    // The values of row `row` (counted as in cell()) in columns 1 to values.size(): what
    // cell() gives each, the whole row in one call, as a dump reads its rows.
    virtual void row_values(int row, std::span<cell_value> values);

    // What the reader learnt of the used cells of sheet column `sheet_col` (1-based, counted
    // on the sheet, not from the used range) of the active worksheet that stand below sheet
    // row `below_row`, or of more of its cells (a row of names above the data is left out when
    // it is the sheet's first used row); null from a reader that keeps no such facts.
    virtual std::optional<column_facts> facts_of_column(int sheet_col, int below_row);

    // Another reader of the active worksheet's cells, with a place of its own, that another
    // thread may read beside this one for as long as neither activates another worksheet and
    // this one lives; none from a reader that reads the sheet by streaming it again.
    virtual std::unique_ptr<workbook> second_reader();

    // Reports the reading that every later activate() does to `meter`, which must outlive the
    // workbook or be taken back with null first. A reader whose sheets read in a moment
    // reports nothing.
    virtual void set_read_meter(read_meter* meter);

    // Whether each worksheet (as worksheet_names() lists them) is shown, hidden or very hidden
    // (shown again only by a macro); all shown from a reader that does not know.
    virtual std::vector<sheet_visibility> worksheet_visibility() const;

    // The merged areas, hidden rows and hidden columns of the active worksheet; none from a
    // reader that does not know them.
    virtual const sheet_layout& layout();

    // The sheet column (1-based, counted on the sheet) that column `col` (counted as in cell())
    // shows, where used() gave `shown`: messages name the cell as the sheet shows it, also
    // where a view leaves sheet columns out.
    virtual int sheet_column(const used_range& shown, int col) const;

    // The path the workbook was opened from, for error messages.
    virtual const std::string& path() const = 0;
};

// Opens a workbook, telling its kind by its first bytes (a zip archive is an .xlsx/.xlsm
// workbook, an OLE2 compound file an .xls workbook), not by its extension. A file that can be
// read only once (a pipe, a FIFO) is read whole into memory first. Throws std::runtime_error
// with a message naming the file when it is neither, is a directory or cannot be read.
std::unique_ptr<workbook> open_workbook(const std::string& path);

// The same for the workbook that open descriptor `fd` reads (standard input), read whole into
// memory; `name` stands for it in messages. The descriptor is left open.
std::unique_ptr<workbook> open_workbook(int fd, const std::string& name);

}  // namespace tabrovia
