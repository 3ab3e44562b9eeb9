#pragma once
// What a reader learns of one sheet column's used cells while it reads the sheet: the kinds of
// value found, the longest text and the span of the numbers. A check of many cells can judge a
// whole column by these at once, and look at single cells only where they leave it unsure.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "cell_value.h"

namespace tabrovia {

struct column_facts {
    std::uint8_t kinds = 0;         // bit (1 << kind) for every cell_kind found
    std::size_t longest_text = 0;   // in bytes
    double least = 0, greatest = 0;  // of the numbers of every kind that has one
    bool fractions = false;         // a number with a fraction
    // a number the workbook wrote beyond 2^53 (cell_value::whole, cell_value::digits)
    bool wholes = false;
    bool infinite = false;          // a number that is not finite
    bool elapsed = false;           // a date shown as elapsed time (cell_value::elapsed)
    bool unknown = false;           // a formula stored without its value
    date_system dates = date_system::d1900;

    bool has(cell_kind k) const { return (kinds & bit(k)) != 0; }
    bool has_numbers() const {
        return (kinds & (bit(cell_kind::number) | bit(cell_kind::currency) |
                         bit(cell_kind::date) | bit(cell_kind::boolean))) != 0;
    }

    void add(const cell_value& v) {
        if (v.kind == cell_kind::empty) return;
        if (v.kind == cell_kind::text) {
            longest_text = std::max(longest_text, v.text.size());
        } else if (v.kind != cell_kind::error) {
            add_number(v.number);
            wholes = wholes || v.whole != 0 || !v.digits.empty();
            elapsed = elapsed || v.elapsed;
            dates = v.dates;
        } else {
            unknown = unknown || v.is_formula_without_value();
        }
        kinds |= bit(v.kind);
    }

    // Takes in the facts of more cells of the same column.
    void merge(const column_facts& other) {
        if (other.has_numbers()) {
            if (!has_numbers()) {
                least = other.least;
                greatest = other.greatest;
            }
            least = std::min(least, other.least);
            greatest = std::max(greatest, other.greatest);
            dates = other.dates;
        }
        kinds |= other.kinds;
        longest_text = std::max(longest_text, other.longest_text);
        fractions = fractions || other.fractions;
        wholes = wholes || other.wholes;
        infinite = infinite || other.infinite;
        elapsed = elapsed || other.elapsed;
        unknown = unknown || other.unknown;
    }

private:
    static std::uint8_t bit(cell_kind k) {
        return static_cast<std::uint8_t>(1u << static_cast<unsigned>(k));
    }

    void add_number(double x) {
        if (!std::isfinite(x)) {
            infinite = true;
            return;
        }
        if (!has_numbers()) least = greatest = x;
        least = std::min(least, x);
        greatest = std::max(greatest, x);
        fractions = fractions || x != std::trunc(x);
    }
};

}  // namespace tabrovia
