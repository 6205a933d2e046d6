#pragma once

// Vectors wider than the baseline ABI's are passed between always-inlined helpers only; the calling
// convention GCC and Clang warn about never applies, whichever source includes this first.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

#include "dsp/QRVIIRFilter.h"

#include <cstdint>
#include <type_traits>

/**
    Several filter sections run side by side in one vector (GCC and Clang vector types), one per
    lane, each with its own coefficients and state: a stereo section in two lanes, or two stereo
    sections that take the same input in four. The arithmetic is QRVIIRFilter::processSample's,
    lane by lane, so the results are identical.

    Load it from sections whose coefficients are settled, run it over a stretch of samples, then
    store the state back into the same sections.
*/
template <int Lanes>
struct QRVIIRLaneTypes;

template <>
struct QRVIIRLaneTypes<2>
{
    typedef double Doubles __attribute__ ((vector_size (16)));
    typedef float Floats __attribute__ ((vector_size (8)));
    typedef std::int64_t Masks __attribute__ ((vector_size (16)));
};

template <>
struct QRVIIRLaneTypes<4>
{
    typedef double Doubles __attribute__ ((vector_size (32)));
    typedef float Floats __attribute__ ((vector_size (16)));
    typedef std::int64_t Masks __attribute__ ((vector_size (32)));
};

template <int Lanes>
struct QRVIIRSectionLanes
{
    using Doubles = typename QRVIIRLaneTypes<Lanes>::Doubles;
    using Floats = typename QRVIIRLaneTypes<Lanes>::Floats;
    using Masks = typename QRVIIRLaneTypes<Lanes>::Masks;

    QRVIIRSectionLanes() = default;

    /** One section per lane, in lane order. */
    template <typename... Sections>
    explicit QRVIIRSectionLanes (const Sections&... sections) noexcept
        : b0 { sections.coefficients->b0... },
          b1 { sections.coefficients->b1... },
          b2 { sections.coefficients->b2... },
          a1 { sections.coefficients->a1... },
          a2 { sections.coefficients->a2... },
          s1 { sections.s1... },
          s2 { sections.s2... }
    {
        static_assert (sizeof...(Sections) == Lanes, "one section per lane");
    }

    /** Two stereo pairs side by side: lanes 0, 1 from a, lanes 2, 3 from b. */
    template <typename Pair, int L = Lanes, typename = std::enable_if_t<L == 4>>
    QRVIIRSectionLanes (const Pair& a, const Pair& b) noexcept
        : b0 { a.b0[0], a.b0[1], b.b0[0], b.b0[1] },
          b1 { a.b1[0], a.b1[1], b.b1[0], b.b1[1] },
          b2 { a.b2[0], a.b2[1], b.b2[0], b.b2[1] },
          a1 { a.a1[0], a.a1[1], b.a1[0], b.a1[1] },
          a2 { a.a2[0], a.a2[1], b.a2[0], b.a2[1] },
          s1 { a.s1[0], a.s1[1], b.s1[0], b.s1[1] },
          s2 { a.s2[0], a.s2[1], b.s2[0], b.s2[1] }
    {
    }

    /** Writes the state back into the sections it was loaded from, in lane order. */
    template <typename... Sections>
    void storeState (Sections&... sections) const noexcept
    {
        static_assert (sizeof...(Sections) == Lanes, "one section per lane");
        QRVIIRFilter* targets[] = { &sections... };

        for (int lane = 0; lane < Lanes; ++lane)
        {
            targets[lane]->s1 = s1[lane];
            targets[lane]->s2 = s2[lane];
        }
    }

    // The steps are always inlined, so that they take on the instruction set of the loop that
    // runs them (an AVX2 loop calling a portable step would pass every vector through memory).

    /** Filters one sample per lane; a non-finite input counts as silence. */
    inline __attribute__ ((always_inline)) Floats process (Floats samples) noexcept
    {
        // Whole-vector conversions: GCC 12 drops a double -> float -> double round trip that is
        // written lane by lane once the lanes are vectorised, and the rounding to float between
        // two sections is part of the result.
        return __builtin_convertvector(filter (__builtin_convertvector(samples, Doubles)), Floats);
    }

    /** process() on float samples already widened to doubles (a chain of sections widens each
        output once, in the way that suits it), with these coefficients on state held elsewhere:
        for an owner that packs the coefficients once and keeps the state apart (in registers, or
        in the sections). */
    inline __attribute__ ((always_inline)) Floats processWidened (Doubles samples,
                                                                  Doubles& state1,
                                                                  Doubles& state2) const noexcept
    {
        return __builtin_convertvector(filter (samples, state1, state2), Floats);
    }

    Doubles b0 {}, b1 {}, b2 {}, a1 {}, a2 {}, s1 {}, s2 {};

private:
    inline __attribute__ ((always_inline)) Doubles filter (Doubles input) noexcept { return filter (input, s1, s2); }

    /** One step of every lane's section, in double precision. */
    inline __attribute__ ((always_inline)) Doubles filter (Doubles input,
                                                           Doubles& state1,
                                                           Doubles& state2) const noexcept
    {
        const Masks finite = (input - input) == 0.0;
        const auto x = finite ? input : Doubles {};
        const auto y = b0 * x + state1;
        state1 = b1 * x + state2 - a1 * y;
        state2 = b2 * x - a2 * y;
        return y;
    }
};

/** A left (lane 0) and a right (lane 1) section. */
using QRVIIRSectionPair = QRVIIRSectionLanes<2>;

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
