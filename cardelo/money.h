// Money at the table: whole cents in 64 bits, so every sum is exact and
// matches what the screen shows; shown as dollars with two decimals.
#pragma once

#include <cstdint>
#include <cstdio>

namespace cardelo {

using Cents = std::int64_t;

inline constexpr Cents kCentsPerDollar = 100;

// An amount as the screen shows it, like "%.2f" of the dollars: "123.45",
// "-2.50", "0.07".
struct Dollars {
    char text[24];
};

inline Dollars dollars(Cents amount) {
    const std::uint64_t magnitude =
        amount < 0 ? 0 - static_cast<std::uint64_t>(amount) : static_cast<std::uint64_t>(amount);
    Dollars d{};
    std::snprintf(d.text, sizeof d.text, "%s%llu.%02llu", amount < 0 ? "-" : "",
                  static_cast<unsigned long long>(magnitude / kCentsPerDollar),
                  static_cast<unsigned long long>(magnitude % kCentsPerDollar));
    return d;
}

// The amount with its cents dropped, as the whole-dollar stakes of a split
// take it.
inline constexpr Cents whole_dollars(Cents amount) { return amount / kCentsPerDollar * kCentsPerDollar; }

// Half an amount, rounded down to a cent: the insurance on a bet.
inline constexpr Cents half_of(Cents amount) { return amount / 2; }

}  // namespace cardelo
