#pragma once
// The windows are laid out for Tahoma at given pixel heights. Tahoma itself is not free;
// Debian's fonts-wine ships a metric-compatible regular face, which start-up loads when it is
// there.

#include <QFont>

namespace tabrovia {

// Registers the Tahoma-compatible regular face of fonts-wine with the application; quietly
// does nothing when it is not installed (Qt then substitutes a similar face).
void load_tahoma_faces();

// Bold captions come from DejaVu Sans Condensed Bold (fonts-dejavu-extra), whose widths are
// within a few pixels of Tahoma Bold's; see tahoma_font.cpp.
QFont tahoma(int pixel_height, bool bold = false, bool italic = false);

}  // namespace tabrovia
