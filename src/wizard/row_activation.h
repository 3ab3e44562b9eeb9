#pragma once
// Enter and a double-click on a row of a list or grid do what the button beside it does.

#include <functional>

class QAbstractItemView;

namespace tabrovia {

void open_on_enter_or_double_click(QAbstractItemView& view, std::function<void()> open);

}  // namespace tabrovia
