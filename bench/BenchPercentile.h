#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

/** The value below which the fraction (0 to 1) of the values lies, nearest-rank; values not empty. */
inline double benchPercentile (std::vector<double> values, double fraction)
{
    std::sort (values.begin(), values.end());
    const auto index =
        (size_t) std::min ((double) values.size() - 1, std::ceil (fraction * (double) values.size()) - 1);
    return values[index];
}
