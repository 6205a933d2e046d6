#pragma once

#include "QRVIIRFilter.h"

#include <cstdint>

/**
    A left and a right filter section run side by side in one two-lane vector (GCC and Clang
    vector types): lane 0 is the left section, lane 1 the right one, each with its own
    coefficients and state. The arithmetic is QRVIIRFilter::processSample's, lane by lane, so the
    results are identical.

    Load it from two sections whose coefficients are settled, run it over a stretch of samples,
    then store its state back.
*/
struct QRVIIRSectionPair
{
    typedef double Double2 __attribute__ ((vector_size (16)));
    typedef float Float2 __attribute__ ((vector_size (8)));
    typedef std::int64_t Int2 __attribute__ ((vector_size (16)));

    QRVIIRSectionPair() = default;

    QRVIIRSectionPair (const QRVIIRFilter& left, const QRVIIRFilter& right) noexcept
        : b0 { left.coefficients->b0, right.coefficients->b0 },
          b1 { left.coefficients->b1, right.coefficients->b1 },
          b2 { left.coefficients->b2, right.coefficients->b2 },
          a1 { left.coefficients->a1, right.coefficients->a1 },
          a2 { left.coefficients->a2, right.coefficients->a2 },
          s1 { left.s1, right.s1 },
          s2 { left.s2, right.s2 }
    {
    }

    /** Writes the state back into the two sections it was loaded from. */
    void storeState (QRVIIRFilter& left, QRVIIRFilter& right) const noexcept
    {
        left.s1 = s1[0];
        right.s1 = s1[1];
        left.s2 = s2[0];
        right.s2 = s2[1];
    }

    /** Filters a left and a right sample (lanes 0 and 1); a non-finite input counts as silence. */
    inline Float2 process (Float2 samples) noexcept
    {
        // Whole-vector conversions: GCC 12 drops a double -> float -> double round trip that is
        // written lane by lane once the lanes are vectorised, and the rounding to float between
        // two sections is part of the result.
        const auto input = __builtin_convertvector (samples, Double2);
        const Int2 finite = (input - input) == 0.0;
        const auto x = finite ? input : Double2 {};
        const auto y = b0 * x + s1;
        s1 = b1 * x + s2 - a1 * y;
        s2 = b2 * x - a2 * y;
        return __builtin_convertvector (y, Float2);
    }

    Double2 b0 {}, b1 {}, b2 {}, a1 {}, a2 {}, s1 {}, s2 {};
};
