#!/usr/bin/env bash
# Writes src/funcs/general_ci_weights.h: the weights by which a MariaDB server compares texts
# under utf8mb4_general_ci, as the server itself gives them (WEIGHT_STRING of every character),
# so that the key check holds equal what the server's unique keys hold equal.
#
#   general_ci_weights.sh [DIR]     asks the private server started in DIR (see test-server.sh,
#                                   default build/mariadb); `run` starts one for the purpose:
#   bash scripts/test-server.sh run -- bash scripts/general_ci_weights.sh
set -euo pipefail

project=$(cd "$(dirname "$0")/.." && pwd)
out=$project/src/funcs/general_ci_weights.h
if [ -z "${TABROVIA_TEST_MYSQL_PORT:-}" ]; then
  eval "$(bash "$project/scripts/test-server.sh" env "${1:-$project/build/mariadb}")"
fi
export MYSQL_PWD=$TABROVIA_TEST_MYSQL_PASSWORD
ask() {
  mariadb --no-defaults --protocol=tcp --host="$TABROVIA_TEST_MYSQL_HOST" \
    --port="$TABROVIA_TEST_MYSQL_PORT" --user="$TABROVIA_TEST_MYSQL_USER" \
    --default-character-set=utf8mb4 --database=mysql --batch --skip-column-names -e "$1"
}
weight="HEX(WEIGHT_STRING(CONVERT(CHAR(seq USING utf32) USING utf8mb4) COLLATE utf8mb4_general_ci))"
version=$(ask "SELECT VERSION()")
# Every character of the Basic Multilingual Plane but the surrogates, which UTF-8 can't hold.
changes=$(ask "SELECT CONCAT('    {0x', LPAD(HEX(seq), 4, '0'), ', 0x', $weight, '},')
               FROM seq_0_to_65535 WHERE seq NOT BETWEEN 55296 AND 57343
               AND $weight <> LPAD(HEX(seq), 4, '0')")
# The other planes: one weight for all of them is what the table below can say.
supplementary=$(ask "SELECT DISTINCT $weight FROM seq_65536_to_1114111")
if [ "$(wc -l <<<"$supplementary")" -ne 1 ] || [ ${#supplementary} -ne 4 ]; then
  echo "general_ci_weights: the characters beyond the BMP weigh differently: $supplementary" >&2
  exit 1
fi
# A weight of two bytes for every character of the plane is what the table can say.
long=$(ask "SELECT COUNT(*) FROM seq_0_to_65535 WHERE seq NOT BETWEEN 55296 AND 57343
            AND LENGTH($weight) <> 4")
if [ "$long" -ne 0 ]; then
  echo "general_ci_weights: $long characters weigh more than two bytes" >&2
  exit 1
fi
space=$(ask "SELECT HEX(WEIGHT_STRING(' ' COLLATE utf8mb4_general_ci))")

{
  cat <<HEAD
#pragma once
// Written by scripts/general_ci_weights.sh from the answers of the server, not by hand
// ($version).
// The weights by which the server compares texts under utf8mb4_general_ci: a character of the
// Basic Multilingual Plane weighs its own code point but for those listed (letters weigh as
// their capitals without accents, so 'a', 'A' and 'á' are one), and every character of the
// other planes weighs the same.

#include <cstdint>

namespace tabrovia {

struct general_ci_change {
    std::uint16_t code_point;
    std::uint16_t weight;
};

inline constexpr general_ci_change general_ci_changes[] = {
HEAD
  echo "$changes"
  cat <<TAIL
};

inline constexpr std::uint16_t general_ci_supplementary_weight = 0x$supplementary;
// PAD SPACE: trailing characters of this weight do not count.
inline constexpr std::uint16_t general_ci_space_weight = 0x$space;

}  // namespace tabrovia
TAIL
} >"$out"
echo "general_ci_weights: wrote $out ($(wc -l <<<"$changes") changed weights)"
