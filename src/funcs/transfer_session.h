#pragma once
// The session the statements of a conversion are written for. A transfer sets it on its
// connection before anything else; a dump file states it in its preamble, so that a client
// of any configuration loads the script the same way. Either way the server refuses what it
// would otherwise store changed, whatever sql_mode and time zone it starts its sessions with.

#include <string_view>

namespace tabrovia {

// sql_mode gains
// - STRICT_ALL_TABLES: a lax session stores a wrong or out-of-range value changed, with a
//   warning only ('0e999999999' in an INT as 2147483647), and a session strict for
//   transactional tables alone does the same to the second and later rows of an INSERT into
//   MyISAM;
// - NO_ZERO_DATE and NO_ZERO_IN_DATE: a zero date, or one with a zero month or day, is refused
//   instead of stored;
// - ERROR_FOR_DIVISION_BY_ZERO: a division by zero is refused instead of stored as NULL;
// and loses NO_BACKSLASH_ESCAPES, under which the statements' backslash escapes are plain
// characters, so that a crafted cell ends its string literal early and runs its own
// statements. The mode is wrapped in commas so that only the whole word is removed and no
// empty item is left; a word the mode holds already may stand twice, which servers accept.
// time_zone '+00:00': a TIMESTAMP and its bounds do not depend on the server's zone, where
// 1970-01-01 00:00:01 falls before the type's first second east of UTC and is stored as zeros.
inline constexpr std::string_view transfer_session =
    "SET SESSION sql_mode=TRIM(BOTH ',' FROM CONCAT(REPLACE(CONCAT(',',@@SESSION.sql_mode,','),"
    "',NO_BACKSLASH_ESCAPES,',','),'STRICT_ALL_TABLES,NO_ZERO_DATE,NO_ZERO_IN_DATE,"
    "ERROR_FOR_DIVISION_BY_ZERO')),time_zone='+00:00';";

}  // namespace tabrovia
