#pragma once

#include "dsp/QRVIIRCoefficients.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

/**
    The state of one filter section (one channel, one stage), run in transposed direct form II
    with double-precision arithmetic and state. The coefficient set it reads is owned by the
    filter that holds the section and is fixed when that filter is built.
*/
class QRVIIRFilter
{
public:
    QRVIIRFilter() = default;

    /** Filters one sample; a non-finite input counts as silence, so it never reaches the state. */
    float processSample (float input) noexcept
    {
        const auto x = std::isfinite (input) ? (double) input : 0.0;
        const auto& c = *coefficients;
        const auto y = c.b0 * x + s1;
        s1 = c.b1 * x + s2 - c.a1 * y;
        s2 = c.b2 * x - c.a2 * y;
        return (float) y;
    }

    /** Clears the state. */
    void reset() noexcept
    {
        s1 = 0.0;
        s2 = 0.0;
    }

    const QRVIIRCoefficients* coefficients = nullptr;
    double s1 = 0.0;
    double s2 = 0.0;
    /** The coefficient order the state was last cleared for. */
    int64_t order = 0;
};

// s2 follows s1 directly, so that the state of a section moves as one pair of doubles.
static_assert (offsetof (QRVIIRFilter, s2) == offsetof (QRVIIRFilter, s1) + sizeof (double));
