/*
 * Builds small spreadsheet packages in memory and writes them to disk as zip archives. A map from
 * part name to content links the two steps: one function fills it with a minimal workbook, the
 * other stores each entry as one archive member. A test can change the map in between, since
 * nothing touches the disk until the write.
 */
#pragma once
// Hand-made .xlsx packages for tests: a zip archive built with libzip from part names and
// their XML, with the package and workbook relationships filled in unless a test gives its own.

#include <zip.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

namespace tabrovia::testing_support {

using parts = std::map<std::string, std::string>;

inline void write_zip(const std::filesystem::path& path, const parts& entries) {
    std::filesystem::remove(path);
    int code = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!z) throw std::runtime_error("cannot create " + path.string());
    for (const auto& [name, text] : entries) {
        // The final 0 leaves the buffer owned by the caller: libzip reads the bytes only in
        // zip_close, so `entries` must stay unchanged until then.
        zip_source_t* src = zip_source_buffer(z, text.data(), text.size(), 0);
        if (!src || zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE) < 0) {
            // A successful zip_file_add hands the source to the archive, so it is freed here only
            // because the add failed; a null source is accepted.
            zip_source_free(src);
            zip_discard(z);
            throw std::runtime_error("cannot add " + name);
        }
    }
    if (zip_close(z) != 0) throw std::runtime_error("cannot write " + path.string());
}

inline const char* main_ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Doubles as the prefix of the relationship types below, such as rel_ns + "/styles".
inline const char* rel_ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// A one-sheet workbook "Sheet1" whose sheetData holds `rows`; `extra` adds or replaces parts.
inline parts one_sheet(const std::string& rows, const std::string& shared_strings = "",
                       const parts& extra = {}) {
    parts p;
    p["_rels/.rels"] =
        std::string("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                    "relationships\"><Relationship Id=\"rId1\" Type=\"") +
        rel_ns + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    // r:id="rId1" is looked up in the workbook's own relationships, not in _rels/.rels, which has
    // a separate rId1.
    p["xl/workbook.xml"] = std::string("<workbook xmlns=\"") + main_ns + "\" xmlns:r=\"" + rel_ns +
                           "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/>"
                           "</sheets></workbook>";
    p["xl/_rels/workbook.xml.rels"] =
        std::string("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                    "relationships\"><Relationship Id=\"rId1\" Type=\"") +
        rel_ns + "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" +
        rel_ns + "/sharedStrings\" Target=\"sharedStrings.xml\"/><Relationship Id=\"rId3\" Type=\"" +
        rel_ns + "/styles\" Target=\"styles.xml\"/></Relationships>";
    // `rows` goes in unescaped, so it must be well-formed row XML.
    p["xl/worksheets/sheet1.xml"] =
        std::string("<worksheet xmlns=\"") + main_ns + "\"><sheetData>" + rows + "</sheetData></worksheet>";
    p["xl/sharedStrings.xml"] =
        std::string("<sst xmlns=\"") + main_ns + "\">" + shared_strings + "</sst>";
    // A cell's s attribute is a zero-based position in cellXfs: s="1" gives yyyy-mm-dd through
    // 164, s="3" the built-in date format 14.
    p["xl/styles.xml"] = std::string("<styleSheet xmlns=\"") + main_ns +
                         "\"><numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd\"/>"
                         "<numFmt numFmtId=\"165\" formatCode=\"[$€-407]#,##0.00\"/></numFmts>"
                         "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/>"
                         "<xf numFmtId=\"14\"/></cellXfs></styleSheet>";
    // Runs last so that a part from `extra` replaces the default of the same name.
    for (const auto& [name, text] : extra) p[name] = text;
    return p;
}

}  // namespace tabrovia::testing_support
