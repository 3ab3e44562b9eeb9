#pragma once
// Column names as the server tells them apart. Measured on MariaDB 10.11 (MyISAM and InnoDB,
// strict and lax sql_mode alike): two names are one when each character's simple lower-case
// form is the same: "Ä" and "ä", "K" (Kelvin sign) and "k", "İ" and "i" are one name, while
// "e" and "é", "ß" and "ss", "σ" and "ς", "ı" and "I" are two. Letter case aside, accents
// count.

#include <string>
#include <string_view>

namespace tabrovia {

// `name` with every character in its simple lower-case form: equal keys, one name.
std::string identifier_key(std::string_view name);

bool same_identifier(std::string_view a, std::string_view b);

}  // namespace tabrovia
