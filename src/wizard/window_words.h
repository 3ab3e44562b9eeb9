#pragma once
// The conversion functions and the connection speak to the command line's user, naming its
// options ("--ssl-mode REQUIRED", "--atomic", "--primary-key"); the window has none of them.
// This puts the window's own words for its controls in their place.

#include <QString>

namespace tabrovia {

QString in_window_words(QString message);

}  // namespace tabrovia
