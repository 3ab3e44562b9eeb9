#pragma once
// The windows are laid out for Tahoma at given pixel heights. Tahoma itself is not free;
// Debian's fonts-wine ships a metric-compatible face, which start-up loads when it is there.

#include <QFont>

namespace tabrovia {

// Registers the Tahoma-compatible faces of fonts-wine with the application; quietly does
// nothing when they are not installed (Qt then substitutes a similar face).
void load_tahoma_faces();

QFont tahoma(int pixel_height, bool bold = false, bool italic = false);

}  // namespace tabrovia
