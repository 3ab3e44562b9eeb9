#pragma once
// Counts as the command line prints them, in the progress bar and the closing line alike.

#include <string>

namespace tabrovia {

// 1499 as "1,499": counts the way a reader takes them in at a glance.
std::string grouped(long long n);

}  // namespace tabrovia
