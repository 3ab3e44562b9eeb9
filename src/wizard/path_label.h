#pragma once
// A path in a label of fixed width: shortened in the middle, so that both the start of the
// folder and the file's name stay in sight, with the whole path as the tooltip.

#include <QString>

class QLabel;

namespace tabrovia {

void show_path(QLabel& label, const QString& path);

}  // namespace tabrovia
