#pragma once
// A control found by tests and screen readers by its name.

#include <QString>

namespace tabrovia {

template <typename W>
W* named(W* widget, const QString& name) {
    widget->setAccessibleName(name);
    return widget;
}

}  // namespace tabrovia
