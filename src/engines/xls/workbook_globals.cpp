#include "workbook_globals.h"

#include <map>

#include "../number_format_kind.h"
#include "shared_strings.h"

namespace tabrovia::xls {
namespace {

// A text read before the code page is known (BIFF5/7 names and format codes come before or
// after CODEPAGE, as the writer pleases): kept as bytes, decoded at the end.
struct pending_text {
    std::vector<std::uint8_t> bytes;
    std::string utf8;  // BIFF8: decoded at once
};

void read_text(record_cursor& in, bool biff8, bool short_length, pending_text& text) {
    const std::size_t chars = short_length ? in.u8() : in.u16();
    if (biff8) {
        const bool utf16 = (in.u8() & 0x01) != 0;
        in.append_chars(chars, utf16, text.utf8);
    } else {
        const auto bytes = in.bytes(chars);
        text.bytes.assign(bytes.begin(), bytes.end());
    }
}

std::string decoded(pending_text& text, codepage_decoder* codepage) {
    if (codepage) codepage->append(text.bytes, text.utf8);
    return std::move(text.utf8);
}

struct sheet_record {
    pending_text name;
    std::size_t offset = 0;
    std::uint8_t type = 0;  // 0 worksheet or dialog, 1 macro, 2 chart, 6 VBA module
    std::uint8_t state = 0;  // hsState: 0 visible, 1 hidden, 2 very hidden
};

// A dialog sheet is a worksheet whose WSBOOL record has fDialog set ([MS-XLS] 2.4.351); that
// record comes before the first cell. Also checks that the sheet's offset leads to its BOF.
bool is_dialog_sheet(std::span<const std::uint8_t> stream, std::size_t offset,
                     const std::string& name) {
    if (offset >= stream.size()) {
        throw biff_error("the offset of sheet \"" + name + "\" (" + std::to_string(offset) +
                         ") lies outside the workbook stream of " + std::to_string(stream.size()) +
                         " bytes");
    }
    biff_record_reader reader(stream, offset);
    biff_record record;
    if (!reader.next(record) || record.type != biff::bof) {
        throw biff_error("the offset of sheet \"" + name + "\" (" + std::to_string(offset) +
                         ") does not lead to the sheet's BOF record");
    }
    while (reader.next(record)) {
        switch (record.type) {
            case biff::wsbool: {
                record_cursor in(record);
                return (in.u8() & 0x10) != 0;
            }
            case biff::bof: case biff::eof: case biff::dimensions: case biff::number:
            case biff::rk: case biff::mulrk: case biff::labelsst: case biff::label:
            case biff::formula: case biff::boolerr:
                return false;
            default: break;
        }
    }
    return false;
}

}  // namespace

workbook_globals read_workbook_globals(std::span<const std::uint8_t> stream) {
    workbook_globals globals;
    biff_record_reader reader(stream, 0);
    biff_record record;
    if (!reader.next(record) || record.type != biff::bof)
        throw biff_error("the workbook stream does not begin with a BOF record");
    {
        record_cursor in(record);
        const std::uint16_t version = in.u16();
        if (version < 0x0500) {
            throw biff_error("it is an Excel 2, 3 or 4 workbook, which this program cannot read");
        }
        globals.biff8 = version >= 0x0600;
    }

    int codepage = 1252;  // Excel's default when a BIFF5/7 file names none
    std::vector<sheet_record> sheets;
    std::map<int, pending_text> format_codes;
    std::vector<std::uint16_t> xf_formats;
    while (reader.next(record) && record.type != biff::eof) {
        record_cursor in(record);
        switch (record.type) {
            case biff::filepass:
                throw password_protected_error();
            case biff::codepage:
                codepage = in.u16();
                break;
            case biff::datemode:
                globals.dates = in.u16() == 1 ? date_system::d1904 : date_system::d1900;
                break;
            case biff::boundsheet: {
                sheet_record& sheet = sheets.emplace_back();
                sheet.offset = in.u32();
                sheet.state = in.u8() & 0x03;  // hidden worksheets are listed too, marked
                sheet.type = in.u8();
                read_text(in, globals.biff8, true, sheet.name);
                break;
            }
            case biff::format: {
                const int id = in.u16();
                pending_text code;
                read_text(in, globals.biff8, !globals.biff8, code);
                format_codes[id] = std::move(code);
                break;
            }
            case biff::xf:
                in.skip(2);  // font
                xf_formats.push_back(in.u16());
                break;
            case biff::sst:
                if (globals.biff8) read_shared_strings(record, globals.shared_strings);
                break;
            default: break;
        }
    }

    if (!globals.biff8) globals.codepage = std::make_unique<codepage_decoder>(codepage);
    std::map<int, std::string> codes;
    for (auto& [id, code] : format_codes) codes[id] = decoded(code, globals.codepage.get());
    globals.xf_kinds.reserve(xf_formats.size());
    for (const std::uint16_t id : xf_formats) {
        const auto code = codes.find(id);
        const std::string_view text = code == codes.end() ? std::string_view{} : code->second;
        globals.xf_kinds.push_back(number_format_kind(id, text));
        globals.xf_elapsed.push_back(globals.xf_kinds.back() == cell_kind::date &&
                                     shows_elapsed_time(id, text));
    }
    // Each offset is looked at once: a damaged file may give thousands of sheets one offset,
    // and scanning a long sheet again for each would take time that grows with their product.
    std::map<std::size_t, bool> dialog_at;
    for (sheet_record& sheet : sheets) {
        std::string name = decoded(sheet.name, globals.codepage.get());
        if (sheet.type != 0) continue;
        auto [known, added] = dialog_at.try_emplace(sheet.offset, false);
        if (added) known->second = is_dialog_sheet(stream, sheet.offset, name);
        if (known->second) continue;
        globals.worksheet_names.push_back(std::move(name));
        globals.worksheet_offsets.push_back(sheet.offset);
        globals.worksheet_states.push_back(sheet.state == 1   ? sheet_visibility::hidden
                                           : sheet.state == 2 ? sheet_visibility::very_hidden
                                                              : sheet_visibility::visible);
    }
    return globals;
}

}  // namespace tabrovia::xls
