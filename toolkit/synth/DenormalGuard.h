#pragma once

/**
    A per-instance table of tiny alternating offsets that the synthesis units add into their
    recursions, so that a decaying state never reaches denormal numbers.

    build() fills the sixteen values from the shared uniform generator: even elements end in
    [1e-15, 1.5e-15], odd ones in [-4e-16, 1e-16]. Every processing call then takes one pair
    (takePair) and adds element (i & 1) of it to sample i at the point the unit names; the pair
    index steps by two and wraps after eight calls.

    A plain field group embedded in its unit; the owner's thread alone uses it. build() takes the
    uniform generator's lock (set-up only); takePair() neither locks nor allocates.
*/
struct DenormalGuard
{
    int guardIndex = 0; ///< first element of the next pair: 0, 2, .., 14
    float guard[16] {}; ///< the offsets

    /** Fills the table as described above and restarts at pair 0. */
    void build() noexcept;

    /** The pair for this call (two floats) and the index advanced to the next pair. */
    const float* takePair() noexcept
    {
        const float* pair = guard + guardIndex;
        guardIndex = (guardIndex + 2) & 14;
        return pair;
    }
};
