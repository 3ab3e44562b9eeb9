/*
 * Records a workbook's path, size and modification time, so a file changed on disk under the same
 * path can compare unequal.
 */
#include "field_rows_origin.h"

#include <QDateTime>
#include <QFileInfo>

namespace tabrovia {

field_rows_origin field_rows_origin::of(const std::string& workbook, int sheet,
                                        bool names_in_first_row) {
    const QFileInfo file(QString::fromStdString(workbook));
    return {workbook, file.size(), file.lastModified().toMSecsSinceEpoch(), sheet,
            names_in_first_row};
}

}  // namespace tabrovia
