#pragma once
// Builds every control of the main window with its name, place, size, caption, font and
// initial state, and sets the keyboard order.

#include "form4_controls.h"

class QWidget;

namespace tabrovia {

void build_form4_controls(QWidget& window, form4_controls& ui);

}  // namespace tabrovia
