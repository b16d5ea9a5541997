#include "wallet/IncomeShares.h"

#include <algorithm>
#include <numeric>

std::vector<int> IncomeShares::percentages(const std::vector<int64_t>& cents)
{
    std::vector<int> shares(cents.size(), 0);
    std::vector<uint64_t> amounts(cents.size());
    // An expense is no share of the income.
    std::transform(cents.begin(), cents.end(), amounts.begin(), [](int64_t c) { return c > 0 ? static_cast<uint64_t>(c) : 0; });
    const uint64_t total = std::accumulate(amounts.begin(), amounts.end(), uint64_t { 0 });
    if (total == 0)
        return shares;

    std::vector<uint64_t> remainders(amounts.size());
    int given = 0;
    for (size_t i = 0; i < amounts.size(); ++i) {
        // amount × 100 / total without overflowing: whole part and remainder apart.
        const uint64_t whole = amounts[i] / total, rest = amounts[i] % total;
        const uint64_t scaled = rest * 100;   // rest < total, amounts are bounded to 13 yuan digits
        shares[i] = static_cast<int>(whole * 100 + scaled / total);
        remainders[i] = scaled % total;
        given += shares[i];
    }
    std::vector<size_t> order(amounts.size());
    std::iota(order.begin(), order.end(), size_t { 0 });
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return remainders[a] > remainders[b]; });
    for (size_t k = 0; given < 100 && k < order.size(); ++k, ++given)
        ++shares[order[k]];
    return shares;
}
