#pragma once

#include <cstdint>
#include <vector>

// Whole-percent shares of a month's income per platform, from the totals in cents. The shares
// add up to exactly 100 (largest remainder: every platform gets the integer part of its share,
// the points left go to the largest fractions, the earlier platform first on a tie). A month
// without income (no platform, or every total 0 or less) has no share above 0.
class IncomeShares {
public:
    static std::vector<int> percentages(const std::vector<int64_t>& cents);
};
