#pragma once

#include "toolkit/vector/detail/BlockedTotal.h"

#include <cmath>
#include <cstdint>

/**
    Helpers shared by the statistics: their accumulation order for sums of products and squared
    deviations, and the sort order of their selections.
*/
namespace statisticsSupport
{
    /** Σ term(i) for i = 0..n − 1 as single-precision partial sums over blocks of four terms (the
        leading n mod 4 terms first), each partial added in order to a double total; 0 for n <= 0.
        The vector reductions' defining order with blocks of four.
    */
    template <typename Term>
    double sumOfBlocksOf4 (int n, Term&& term) noexcept
    {
        return toolkit_detail::blockedTotal<float> (n, 4, [&term] (std::int64_t i) {
            return term (static_cast<int> (i));
        });
    }

    /** Ascending order with NaN last: a strict weak order even for data holding NaN. */
    inline bool ascendingNanLast (float a, float b) noexcept { return a < b || (! std::isnan (a) && std::isnan (b)); }
}
