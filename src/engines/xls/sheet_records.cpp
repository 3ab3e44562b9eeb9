#include "sheet_records.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace tabrovia::xls {

double rk_number(std::uint32_t rk) {
    double value;
    if (rk & 0x02) {
        value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        const std::uint64_t bits = std::uint64_t{rk & 0xFFFFFFFCu} << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100 : value;
}

namespace {

// BIFF5 to BIFF8 sheets have 256 columns ([MS-XLS] 2.5.14); a column past them is a
// damaged record, and taking it would stretch the used range over a sheet Excel cannot show.
constexpr std::uint16_t column_count = 256;

class sheet_reader {
public:
    sheet_reader(workbook_globals& globals, sheet_cells& cells)
        : globals_(globals), cells_(cells) {}

    void cell_record(const biff_record& record) {
        record_cursor in(record);
        // A FORMULA's text result is in the STRING record right after it (or after its
        // SHRFMLA, ARRAY or TABLE record); any other cell record ends the wait.
        end_wait();
        if (record.type == biff::blank || record.type == biff::mulblank) return;
        if (record.type == biff::mulrk) {
            const std::uint16_t row = in.u16();
            const std::uint16_t first = in.u16();
            if (in.remaining() < 2 || (in.remaining() - 2) % 6 != 0)
                in.fail("its length does not hold whole RK values");
            const std::size_t count = (in.remaining() - 2) / 6;
            for (std::size_t i = 0; i < count; ++i) {
                const auto col = static_cast<std::uint16_t>(first + i);
                check_column(in, col);
                const std::uint16_t xf = in.u16();
                add_number(row, col, xf, rk_number(in.u32()));
            }
            return;
        }
        const std::uint16_t row = in.u16();
        const std::uint16_t col = in.u16();
        const std::uint16_t xf = in.u16();
        check_column(in, col);
        switch (record.type) {
            case biff::number: add_number(row, col, xf, in.f64()); break;
            case biff::rk: add_number(row, col, xf, rk_number(in.u32())); break;
            case biff::labelsst: {
                const std::uint32_t index = in.u32();
                if (index >= globals_.shared_strings.size()) {
                    throw biff_cell_error(row + 1, col + 1,
                                          "refers to shared string " + std::to_string(index) +
                                              ", but the table holds " +
                                              std::to_string(globals_.shared_strings.size()));
                }
                cells_.add_shared_text(row, col, index);
                break;
            }
            case biff::label:
            case biff::rstring:  // a LABEL with formatting runs after its text
                read_text(in, cells_.own_texts().building());
                cells_.add_own_text(row, col);
                break;
            case biff::boolerr: {
                const std::uint8_t value = in.u8();
                if (in.u8() != 0)
                    cells_.add_error(row, col, value);
                else
                    cells_.add_number(row, col, cell_kind::boolean, value != 0);
                break;
            }
            case biff::formula: formula(in, row, col, xf); break;
            default: break;
        }
    }

    void string_record(const biff_record& record) {
        if (!string_for_.waiting) return;
        record_cursor in(record);
        read_text(in, cells_.own_texts().building());
        cells_.add_own_text(string_for_.row, string_for_.col);
        string_for_.waiting = false;
    }

    // A FORMULA whose text result never came in its STRING record has no value that can be
    // told: unknown, not empty, as a formula stored without its result in an .xlsx.
    void end_wait() {
        if (string_for_.waiting)
            cells_.add_error(string_for_.row, string_for_.col, formula_without_value);
        string_for_.waiting = false;
    }

private:
    struct awaited_string {
        bool waiting = false;
        std::uint16_t row = 0, col = 0;
    };

    void check_column(record_cursor& in, std::uint16_t col) {
        if (col >= column_count) {
            in.fail("it names column " + std::to_string(col + 1) + ", past the last of " +
                    std::to_string(column_count));
        }
    }

    // A number shows as its cell format says: a plain number, a currency amount or a date.
    void add_number(std::uint16_t row, std::uint16_t col, std::uint16_t xf, double value) {
        const auto& kinds = globals_.xf_kinds;
        cells_.add_number(row, col, xf < kinds.size() ? kinds[xf] : cell_kind::number, value,
                          xf < globals_.xf_elapsed.size() && globals_.xf_elapsed[xf]);
    }

    // The cached result of a FORMULA ([MS-XLS] 2.5.133): a double, or when its last two bytes
    // are 0xFFFF, a text (in the next STRING record), a boolean, an error or an empty text.
    void formula(record_cursor& in, std::uint16_t row, std::uint16_t col, std::uint16_t xf) {
        const auto result = in.bytes(8);
        if (result[6] != 0xFF || result[7] != 0xFF) {
            add_number(row, col, xf, little_endian_double(result.data()));
            return;
        }
        switch (result[0]) {
            case 0: string_for_ = {true, row, col}; break;
            case 1: cells_.add_number(row, col, cell_kind::boolean, result[2] != 0); break;
            case 2: cells_.add_error(row, col, result[2]); break;
            default: break;  // 3: an empty text, which leaves the cell empty
        }
    }

    // The text of a LABEL, RSTRING or STRING record: a 2-byte length, then a BIFF8 string or
    // BIFF5/7 bytes in the code page.
    void read_text(record_cursor& in, std::string& out) {
        const std::uint16_t chars = in.u16();
        if (!globals_.biff8) {
            globals_.codepage->append(in.bytes(chars), out);
            return;
        }
        // Some writers leave out the option byte of an empty string at the end of the record.
        if (chars == 0 && in.remaining() == 0) return;
        const bool utf16 = (in.u8() & 0x01) != 0;
        in.append_chars(chars, utf16, out);
    }

    workbook_globals& globals_;
    sheet_cells& cells_;
    awaited_string string_for_;
};

// A hidden row ([MS-XLS] 2.4.221 ROW, fDyZero), hidden columns (2.4.53 COLINFO, fHidden) or
// merged areas (2.4.168 MERGEDCELLS, each a Ref8 of 0-based rows and columns).
void read_layout_record(const biff_record& record, sheet_layout& layout) {
    record_cursor in(record);
    if (record.type == biff::row) {
        const std::uint16_t row = in.u16();
        in.skip(10);
        if (in.u16() & 0x0020) layout.hidden_rows.push_back(row + 1);
    } else if (record.type == biff::colinfo) {
        const std::uint16_t first = in.u16(), last = in.u16();
        in.skip(4);
        // Writers put 256 as the last column of "all the rest"; the sheet ends at 256.
        const int last_col = std::min<int>(last, column_count - 1) + 1;
        if ((in.u16() & 0x0001) && first < column_count)
            layout.hidden_cols.push_back({first + 1, last_col});
    } else {
        const std::uint16_t count = in.u16();
        for (std::uint16_t i = 0; i < count; ++i) {
            const std::uint16_t first_row = in.u16(), last_row = in.u16();
            const std::uint16_t first_col = in.u16(), last_col = in.u16();
            if (last_row < first_row || last_col < first_col || first_col >= column_count) continue;
            layout.merged.push_back({first_row + 1, first_col + 1, last_row + 1,
                                     std::min<int>(last_col, column_count - 1) + 1});
        }
    }
}

}  // namespace

void read_sheet_cells(std::span<const std::uint8_t> stream, std::size_t offset,
                      workbook_globals& globals, sheet_cells& cells) {
    biff_record_reader reader(stream, offset);
    biff_record record;
    if (!reader.next(record) || record.type != biff::bof)
        throw biff_error("the sheet's offset does not lead to its BOF record");
    sheet_reader sheet(globals, cells);
    int depth = 1;  // an embedded chart is a BOF ... EOF substream inside the sheet
    while (depth > 0 && reader.next(record)) {
        switch (record.type) {
            case biff::bof: ++depth; break;
            case biff::eof: --depth; break;
            case biff::string:
                if (depth == 1) sheet.string_record(record);
                break;
            case biff::formula: case biff::number: case biff::rk: case biff::mulrk:
            case biff::labelsst: case biff::label: case biff::rstring: case biff::boolerr:
            case biff::blank: case biff::mulblank:
                if (depth == 1) sheet.cell_record(record);
                break;
            case biff::row: case biff::colinfo: case biff::mergedcells:
                if (depth == 1) read_layout_record(record, cells.layout);
                break;
            default: break;
        }
    }
    sheet.end_wait();
    std::sort(cells.layout.hidden_rows.begin(), cells.layout.hidden_rows.end());
    cells.finish();
}

}  // namespace tabrovia::xls
