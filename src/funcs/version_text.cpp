#include "version_text.h"

#include <expat.h>
#include <gsf/gsf-utils.h>
#include <mysql.h>
#include <zip.h>

namespace tabrovia {

std::string version_text(std::string_view program) {
    std::string text(program);
    text += " " TABROVIA_VERSION "\n";
    text += "libzip " + std::string(zip_libzip_version()) + ", ";
    text += std::string(XML_ExpatVersion()) + ", ";
    text += "libgsf " + std::to_string(libgsf_major_version) + "." +
            std::to_string(libgsf_minor_version) + "." + std::to_string(libgsf_micro_version) +
            ", ";
    text += "MariaDB Connector/C " + std::string(mysql_get_client_info()) + "\n";
    return text;
}

}  // namespace tabrovia
