#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

// The nearest-rank percentile (share 0.9 for p90) of single timings.
inline double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<size_t>(std::ceil(share * static_cast<double>(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}
