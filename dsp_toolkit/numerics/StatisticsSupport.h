#pragma once

#include <cmath>

/**
    Helpers shared by the statistics: their accumulation order for sums of products and squared
    deviations, and the sort order of their selections.
*/
namespace statisticsSupport
{
    /** Σ term(i) for i = 0..n − 1 as single-precision partial sums over blocks of four terms (the
        leading n mod 4 terms first), each partial added in order to a double total; 0 for n <= 0.
        Fixing the order fixes the bits on every machine.
    */
    template <typename Term>
    double sumOfBlocksOf4 (int n, Term&& term) noexcept
    {
        double total = 0.0;
        int i = 0;
        int end = n % 4 != 0 ? n % 4 : 4;

        while (i < n)
        {
            float partial = 0.0f;
            for (; i < end; ++i)
                partial += term (i);
            total += partial;
            end += 4;
        }

        return total;
    }

    /** Ascending order with NaN last: a strict weak order even for data holding NaN. */
    inline bool ascendingNanLast (float a, float b) noexcept
    {
        return a < b || (! std::isnan (a) && std::isnan (b));
    }
}
