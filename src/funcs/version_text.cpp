#include "version_text.h"

#include <expat.h>
#include <zip.h>

#include <stdexcept>

#include "../engines/mysql/mariadb_library.h"
#include "../engines/xls/gsf_library.h"

namespace tabrovia {

std::string version_text(std::string_view program) {
    std::string text(program);
    text += " " TABROVIA_VERSION "\n";
    text += "libzip " + std::string(zip_libzip_version()) + ", ";
    // expat names itself "expat_2.5.0"; the others are "NAME VERSION".
    std::string expat = XML_ExpatVersion();
    if (expat.starts_with("expat_")) expat[5] = ' ';
    text += expat + ", ";
    // libgsf and the client library are loaded only when a run needs them; here, to tell
    // their versions.
    try {
        text += "libgsf " + xls::gsf_library().version() + ", ";
    } catch (const std::runtime_error&) {
        text += "libgsf (not installed), ";
    }
    try {
        text += "MariaDB Connector/C " + std::string(mariadb_library().get_client_info()) + "\n";
    } catch (const std::runtime_error&) {
        text += "MariaDB Connector/C (not installed)\n";
    }
    return text;
}

}  // namespace tabrovia
