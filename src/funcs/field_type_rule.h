#pragma once
// What a field row declares, read as the server reads the column definition that the CREATE
// TABLE writes for it: the kind of value the column holds and its limits, the bytes it takes
// of a row, and whether the server takes the definition at all. The limits are those that
// MariaDB 10.11 and MySQL 8 apply in strict mode with utf8mb4.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "field_grid.h"

namespace tabrovia {

enum class field_family : std::uint8_t {
    characters,  // CHAR, VARCHAR: a number of characters
    bytes,       // the TEXT and BLOB kinds: a number of bytes
    integer,
    decimal,
    floating,
    date,
    date_time,
    timestamp,
    time,
    year,
    bits,       // BIT(M): whole numbers of M bits; a text would be stored as its bytes
    members,    // ENUM and SET: texts among the listed members
    unchecked,  // a type whose values the server alone judges (JSON, UUID, ...)
};

struct field_rule {
    field_family family = field_family::unchecked;
    // The type as a message shows it: the definition written, a bare DECIMAL as
    // DECIMAL(10,0).
    std::string shown;
    std::uint64_t max_length = 0;  // characters or bytes
    bool padded = false;           // characters: a CHAR, which drops the blanks at its end
    // integer: the least and greatest value, as their digits without sign.
    bool is_unsigned = false;
    std::string_view least_digits, greatest_digits;
    double least = 0, greatest = 0;  // the same as doubles, exact (powers of two, less one)
    // decimal: DECIMAL(precision, scale)
    int precision = 10, scale = 0;
    bool single = false;  // floating: FLOAT, which holds less than a DOUBLE
    // floating: FLOAT(M,D) and DOUBLE(M,D) round to `decimals` and hold M - D whole digits;
    // -1 for a FLOAT or DOUBLE without them.
    int decimals = -1;
    // integer: SERIAL, an AUTO_INCREMENT column that takes a NULL or a 0 for its next number.
    bool serial = false;
    // bits: the greatest value as its digits (2^M - 1).
    std::string bit_greatest;
    // members: the members of an ENUM or SET, as the definition lists them; a SET takes a
    // text of several, separated by commas.
    std::vector<std::string> members;
    bool is_set = false;
    // The bytes the column takes of a row, as the server counts them against its limit.
    std::uint64_t row_bytes = 0;
    // Why the server would refuse the definition; empty when it takes it.
    std::string fault;
    bool unknown_type = false;  // the fault is a type word that no server knows
};

// The rule of `row`'s Field Type and Length, as the CREATE TABLE writes them.
field_rule read_field_rule(const field_row& row);

// The greatest DECIMAL scale MySQL takes; MariaDB's is 38.
inline constexpr int mysql_decimal_scale = 30;

// The most a row of the server may take, for MyISAM and InnoDB alike.
inline constexpr std::uint64_t max_row_bytes = 65535;

// The bytes the NULL flags of `fields` columns take of a row; every column takes NULL.
inline std::uint64_t null_flag_bytes(std::size_t fields) { return (fields + 7) / 8; }

}  // namespace tabrovia
