#include "version_text.h"

#include <expat.h>
#include <mysql.h>
#include <zip.h>

#include <stdexcept>

#include "../engines/xls/gsf_library.h"

namespace tabrovia {

std::string version_text(std::string_view program) {
    std::string text(program);
    text += " " TABROVIA_VERSION "\n";
    text += "libzip " + std::string(zip_libzip_version()) + ", ";
    text += std::string(XML_ExpatVersion()) + ", ";
    // libgsf is loaded only to read an .xls workbook; here, to tell its version.
    try {
        text += "libgsf " + xls::gsf_library().version() + ", ";
    } catch (const std::runtime_error&) {
        text += "libgsf (not installed), ";
    }
    text += "MariaDB Connector/C " + std::string(mysql_get_client_info()) + "\n";
    return text;
}

}  // namespace tabrovia
