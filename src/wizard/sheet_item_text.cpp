/*
 * Builds a sheet's list label: its name, plus a suffix when the workbook hides it.
 */
#include "sheet_item_text.h"

namespace tabrovia {

QString sheet_item_text(const sheet_list& sheets, std::size_t at) {
    const QString name = QString::fromStdString(sheets.names[at]);
    // The visibility list may be shorter than the names; such a sheet keeps its bare name.
    if (at >= sheets.visibility.size()) return name;
    switch (sheets.visibility[at]) {
    case sheet_visibility::hidden: return name + QStringLiteral(" (hidden)");
    // Shown again only by a macro.
    case sheet_visibility::very_hidden: return name + QStringLiteral(" (very hidden)");
    default: return name;
    }
}

}  // namespace tabrovia
