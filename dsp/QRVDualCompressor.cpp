#include "dsp/QRVDualCompressor.h"

#include "dsp/QRVBlockMath.h"
#include "dsp/QRVBlockMathLanes.h"
#include "dsp/QRVCpuFeatures.h"
#include "dsp/QRVFloatVectors.h"
#include "dsp/QRVHotPath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>

// The eight-lane helpers pass 32-byte vectors by value; they are internal and always inlined into
// the AVX2 build, so the calling convention GCC and Clang warn about never applies.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace
{
    float sanitise (float sample) noexcept { return std::isfinite (sample) ? sample : 0.0f; }

    constexpr int chunkSize = 64;

    /** True when the first n floats of a and b hold the same bits, as memcmp() tells. The first
        pair is compared inline: arrays that differ mostly differ there, and then cost no call. */
    inline bool sameBits (const float* a, const float* b, int n) noexcept
    {
        if (n <= 0)
            return true;

        std::uint32_t firstA, firstB;
        std::memcpy (&firstA, a, sizeof (firstA));
        std::memcpy (&firstB, b, sizeof (firstB));
        return firstA == firstB && std::memcmp (a, b, sizeof (float) * (size_t) n) == 0;
    }

    using namespace QRVFloatVectors;

    /** Eight lanes, for the curve stage's AVX2 build; the same lane-by-lane arithmetic as Float4. */
    typedef float Float8 __attribute__ ((vector_size (32)));
    typedef std::int32_t Int8 __attribute__ ((vector_size (32)));
    struct Vector8
    {};

    inline Float8 load (Vector8, const float* p) noexcept
    {
        Float8 v;
        std::memcpy (&v, p, sizeof (v));
        return v;
    }
    inline void store (Vector8, float* p, Float8 v) noexcept { std::memcpy (p, &v, sizeof (v)); }
    inline __attribute__ ((always_inline)) Float8 select (Int8 c, Float8 a, Float8 b) noexcept { return c ? a : b; }
    inline __attribute__ ((always_inline)) Float8 maxOf (Float8 a, Float8 b) noexcept { return select (a < b, b, a); }
    inline __attribute__ ((always_inline)) Float8 minOf (Float8 a, Float8 b) noexcept { return select (b < a, b, a); }
    using QRVFloatVectors::load;
    using QRVFloatVectors::maxOf;
    using QRVFloatVectors::minOf;
    using QRVFloatVectors::select;
    using QRVFloatVectors::store;

    /** |x| lane by lane: the sign bit cleared, as std::abs() does. */
    inline float magnitudeOf (float x) noexcept { return std::abs (x); }

    template <typename V>
    inline __attribute__ ((always_inline)) V magnitudeOf (V x) noexcept
    {
        using Bits = decltype (x < x);
        Bits bits;
        std::memcpy (&bits, &x, sizeof (bits));
        bits &= 0x7fffffff;
        std::memcpy (&x, &bits, sizeof (x));
        return x;
    }

    /** sanitise() lane by lane: x, or 0 where x is not finite (x - x is 0 only for finite x). */
    inline float sanitiseLanes (float x) noexcept { return sanitise (x); }

    template <typename V>
    inline __attribute__ ((always_inline)) V sanitiseLanes (V x) noexcept
    {
        return select ((x - x) == 0.0f, x, V {});
    }

    /** What a follower takes from a curve's output, lane by lane: |x|, or 0 where x is not finite. */
    template <typename V>
    inline __attribute__ ((always_inline)) V followerInput (V x) noexcept
    {
        return select ((x - x) == 0.0f, magnitudeOf (x), V {});
    }

    /** Stores the followers' inputs of the samples at the lanes of a, b, c and d as one Float4 per
        sample { a, b, c, d }: a transpose, each value moved, never changed. */
    inline void storeFollowerInputs (Scalar, Float4* out, float a, float b, float c, float d) noexcept
    {
        *out = Float4 { a, b, c, d };
    }

    /** Rows a, b, c, d become columns: lane k of the result j is lane j of the k-th argument. */
    inline __attribute__ ((always_inline)) void transpose (Float4& a, Float4& b, Float4& c, Float4& d) noexcept
    {
        const auto ab0 = __builtin_shufflevector (a, b, 0, 4, 1, 5), ab1 = __builtin_shufflevector (a, b, 2, 6, 3, 7);
        const auto cd0 = __builtin_shufflevector (c, d, 0, 4, 1, 5), cd1 = __builtin_shufflevector (c, d, 2, 6, 3, 7);
        a = __builtin_shufflevector (ab0, cd0, 0, 1, 4, 5);
        b = __builtin_shufflevector (ab0, cd0, 2, 3, 6, 7);
        c = __builtin_shufflevector (ab1, cd1, 0, 1, 4, 5);
        d = __builtin_shufflevector (ab1, cd1, 2, 3, 6, 7);
    }

    inline __attribute__ ((always_inline)) void storeFollowerInputs (Vector,
                                                                     Float4* out,
                                                                     Float4 a,
                                                                     Float4 b,
                                                                     Float4 c,
                                                                     Float4 d) noexcept
    {
        transpose (a, b, c, d);
        const Float4 samples[] = { a, b, c, d };
        std::memcpy (out, samples, sizeof (samples));
    }

    inline __attribute__ ((always_inline)) void storeFollowerInputs (Vector8,
                                                                     Float4* out,
                                                                     Float8 a,
                                                                     Float8 b,
                                                                     Float8 c,
                                                                     Float8 d) noexcept
    {
        // Within each half of four lanes, as for Float4; then the halves' samples in order.
        const auto ab0 = __builtin_shufflevector (a, b, 0, 8, 1, 9, 4, 12, 5, 13);
        const auto ab1 = __builtin_shufflevector (a, b, 2, 10, 3, 11, 6, 14, 7, 15);
        const auto cd0 = __builtin_shufflevector (c, d, 0, 8, 1, 9, 4, 12, 5, 13);
        const auto cd1 = __builtin_shufflevector (c, d, 2, 10, 3, 11, 6, 14, 7, 15);
        const auto s04 = __builtin_shufflevector (ab0, cd0, 0, 1, 8, 9, 4, 5, 12, 13);
        const auto s15 = __builtin_shufflevector (ab0, cd0, 2, 3, 10, 11, 6, 7, 14, 15);
        const auto s26 = __builtin_shufflevector (ab1, cd1, 0, 1, 8, 9, 4, 5, 12, 13);
        const auto s37 = __builtin_shufflevector (ab1, cd1, 2, 3, 10, 11, 6, 7, 14, 15);
        // Each pair of samples stored straight from its register.
        auto* values = reinterpret_cast<float*> (out);
        store (Vector8 {}, values, __builtin_shufflevector (s04, s15, 0, 1, 2, 3, 8, 9, 10, 11));
        store (Vector8 {}, values + 8, __builtin_shufflevector (s26, s37, 0, 1, 2, 3, 8, 9, 10, 11));
        store (Vector8 {}, values + 16, __builtin_shufflevector (s04, s15, 4, 5, 6, 7, 12, 13, 14, 15));
        store (Vector8 {}, values + 24, __builtin_shufflevector (s26, s37, 4, 5, 6, 7, 12, 13, 14, 15));
    }

    /** The inverse of storeFollowerInputs(): the Float4s of `width` samples as four vectors, one
        per follower lane, each value moved, never changed. */
    inline __attribute__ ((always_inline)) void loadFollowerOutputs (Vector,
                                                                     const Float4* in,
                                                                     Float4& a,
                                                                     Float4& b,
                                                                     Float4& c,
                                                                     Float4& d) noexcept
    {
        const auto* values = reinterpret_cast<const float*> (in);
        a = load (Vector {}, values);
        b = load (Vector {}, values + 4);
        c = load (Vector {}, values + 8);
        d = load (Vector {}, values + 12);
        transpose (a, b, c, d);
    }

    inline __attribute__ ((always_inline)) void loadFollowerOutputs (Vector8,
                                                                     const Float4* in,
                                                                     Float8& a,
                                                                     Float8& b,
                                                                     Float8& c,
                                                                     Float8& d) noexcept
    {
        // Samples 0 and 4, 1 and 5, 2 and 6, 3 and 7 into the two halves; then each half as for Float4.
        const auto* values = reinterpret_cast<const float*> (in);
        const Float8 pairs[] = { load (Vector8 {}, values),
                                 load (Vector8 {}, values + 8),
                                 load (Vector8 {}, values + 16),
                                 load (Vector8 {}, values + 24) };
        const auto s04 = __builtin_shufflevector (pairs[0], pairs[2], 0, 1, 2, 3, 8, 9, 10, 11);
        const auto s15 = __builtin_shufflevector (pairs[0], pairs[2], 4, 5, 6, 7, 12, 13, 14, 15);
        const auto s26 = __builtin_shufflevector (pairs[1], pairs[3], 0, 1, 2, 3, 8, 9, 10, 11);
        const auto s37 = __builtin_shufflevector (pairs[1], pairs[3], 4, 5, 6, 7, 12, 13, 14, 15);
        const auto ab0 = __builtin_shufflevector (s04, s15, 0, 8, 1, 9, 4, 12, 5, 13);
        const auto cd0 = __builtin_shufflevector (s04, s15, 2, 10, 3, 11, 6, 14, 7, 15);
        const auto ab1 = __builtin_shufflevector (s26, s37, 0, 8, 1, 9, 4, 12, 5, 13);
        const auto cd1 = __builtin_shufflevector (s26, s37, 2, 10, 3, 11, 6, 14, 7, 15);
        a = __builtin_shufflevector (ab0, ab1, 0, 1, 8, 9, 4, 5, 12, 13);
        b = __builtin_shufflevector (ab0, ab1, 2, 3, 10, 11, 6, 7, 14, 15);
        c = __builtin_shufflevector (cd0, cd1, 0, 1, 8, 9, 4, 5, 12, 13);
        d = __builtin_shufflevector (cd0, cd1, 2, 3, 10, 11, 6, 7, 14, 15);
    }

    inline Float8 splat (Vector8, float x) noexcept { return Float8 {} + x; }
    inline Float4 splat (Vector, float x) noexcept { return broadcast (x); }
    inline float splat (Scalar, float x) noexcept { return x; }

    /** Runs body (i, tag) over numValues values in groups of `width` (4 or 8) lanes. When the
        count is not a multiple of the width, the last group overlaps the one before it: the
        bodies compute each value from the inputs at its own index alone, into other arrays, so
        a value computed twice comes out the same. Fewer values than one group go one by one. */
    template <int width, typename Body>
    inline __attribute__ ((always_inline)) void forEachOf (int numValues, Body&& body) noexcept
    {
        using Tag = std::conditional_t<width == 8, Vector8, Vector>;

        if (numValues < width)
        {
            for (int i = 0; i < numValues; ++i)
                body (i, Scalar {});

            return;
        }

        for (int i = 0;; i = std::min (i + width, numValues - width))
        {
            body (i, Tag {});

            if (i + width >= numValues)
                break;
        }
    }

    /** One parameter over a chunk: the per-sample values while a ramp runs, or the one settled
        value (kept at index 0) for every sample. The settled value is read once, here, before
        the loop that uses it: the loop's stores might otherwise alias it and make every group
        read it again. */
    template <bool settled>
    struct ChunkParameter
    {
        explicit ChunkParameter (const float* chunkValues) noexcept : value (chunkValues[0]), values (chunkValues) {}

        /** The parameter for the lanes at index i. */
        template <typename Tag>
        inline __attribute__ ((always_inline)) auto at (Tag tag, int i) const noexcept
        {
            if constexpr (settled)
                return splat (tag, value);
            else
                return load (tag, values + i);
        }

        const float value;
        const float* const values;
    };

    /** One gain computer's smoothed parameters, sample by sample over a chunk; with settled
        parameters only the first entry of each array is filled. */
    struct ComputerSettings
    {
        void fill (QRVDynamicsHQ& computer, int n, bool settled) noexcept
        {
            // A settled smoother gives its target at every step and is not changed by the steps.
            if (settled)
                settledValues = *computer.findSettledParameters();
            else
                computer.fillParameters (threshold, ratio, range, kneeHalfWidth, link, n);
        }

        /** Each parameter's values over the chunk; with settled parameters, its one value. */
        template <bool settled>
        const float* thresholds() const noexcept
        {
            return settled ? &settledValues.threshold : threshold;
        }
        template <bool settled>
        const float* ratios() const noexcept
        {
            return settled ? &settledValues.ratio : ratio;
        }
        template <bool settled>
        const float* ranges() const noexcept
        {
            return settled ? &settledValues.range : range;
        }
        template <bool settled>
        const float* kneeHalfWidths() const noexcept
        {
            return settled ? &settledValues.kneeHalfWidth : kneeHalfWidth;
        }
        template <bool settled>
        const float* links() const noexcept
        {
            return settled ? &settledValues.link : link;
        }

        /** Leaves the computer's working values as a per-sample run would after sample i (any
            sample of a settled chunk). */
        template <bool settled>
        void storeWorkingValues (QRVDynamicsHQ& computer, int i, float gainLeftDb, float gainRightDb) const noexcept
        {
            if constexpr (settled)
                computer.setSettledWorkingValues (gainLeftDb, gainRightDb);
            else
                computer.setWorkingValues (threshold[i], ratio[i], range[i], kneeHalfWidth[i], gainLeftDb, gainRightDb);
        }

        float threshold[chunkSize], ratio[chunkSize], range[chunkSize], kneeHalfWidth[chunkSize], link[chunkSize];
        QRVDynamicsHQ::SettledParameters settledValues;
    };

    /** One computer's levels for both channels, from the two channels' samples, into `levels`
        (the left channel's n, then the right's); returns how many of them need converting to dB:
        n when both channels see the same level (fully linked), otherwise 2n. With `sanitising`,
        a and b are the raw samples, and their sanitised values are written to cleanA and cleanB
        on the way; otherwise a and b are already sanitised. */
    template <int width, bool settled, bool sanitising>
    inline __attribute__ ((always_inline)) int measureLevels (const float* a,
                                                              const float* b,
                                                              float* cleanA,
                                                              float* cleanB,
                                                              const float* link,
                                                              float* levels,
                                                              int n) noexcept
    {
        auto* left = levels;
        auto* right = levels + n;
        const ChunkParameter<settled> links (link);

        forEachOf<width> (n, [&] (int i, auto tag) {
            // Sanitising and magnitudes in the same pass that reads the samples.
            auto ai = load (tag, a + i), bi = load (tag, b + i);

            if constexpr (sanitising)
            {
                ai = sanitiseLanes (ai);
                bi = sanitiseLanes (bi);
                store (tag, cleanA + i, ai);
                store (tag, cleanB + i, bi);
            }

            ai = magnitudeOf (ai);
            bi = magnitudeOf (bi);
            const auto k = links.at (tag, i);
            const auto m = maxOf (ai, bi);
            store (tag, left + i, select (k >= 1.0f, m, select (k > 0.0f, ai + k * (m - ai), ai)));
            store (tag, right + i, select (k >= 1.0f, m, select (k > 0.0f, bi + k * (m - bi), bi)));
        });

        return sameBits (left, right, n) ? n : 2 * n;
    }

    /** Gain change in dB of the Downward curve (mode 0) or the Upward curve (mode 1) for the
        levels x: the per-sample curve, evaluated for both branches and selected lane by lane. */
    template <QRVDynamicsHQ::Mode mode, typename V>
    inline __attribute__ ((always_inline)) V gainChange (V x, V t, V r, V k) noexcept
    {
        const auto slope = 1.0f / r - 1.0f;
        const auto straight = (x - t) / r + t;
        const auto inKnee = (k > 0.0f) & (t - k < x) & (x < t + k);

        if constexpr (mode == QRVDynamicsHQ::downward)
        {
            const auto d = x - t + k;
            const auto knee = x + slope * (d * d) / (4.0f * k);
            return select (inKnee, knee, select (x > t, straight, x)) - x;
        }
        else
        {
            const auto d = x - t - k;
            const auto knee = x + slope * (d * d) / (-4.0f * k);
            return select (inKnee, knee, select (x < t, straight, x)) - x;
        }
    }

    /** The static curves' parameters, read per lane group: a ramp's per-sample values or the
        settled values. */
    template <bool settled>
    struct CurveParameters
    {
        explicit CurveParameters (const ComputerSettings& s) noexcept
            : thresholds (s.template thresholds<settled>()),
              ratios (s.template ratios<settled>()),
              kneeHalfWidths (s.template kneeHalfWidths<settled>())
        {
        }

        template <QRVDynamicsHQ::Mode mode, typename Tag>
        inline __attribute__ ((always_inline)) auto gainChangeAt (Tag tag, const float* x, int i) const noexcept
        {
            return gainChange<mode> (load (tag, x + i),
                                     thresholds.at (tag, i),
                                     ratios.at (tag, i),
                                     kneeHalfWidths.at (tag, i));
        }

        const ChunkParameter<settled> thresholds, ratios, kneeHalfWidths;
    };

    /** The most band compressors whose followers run side by side, four lanes each. */
    constexpr int maxSideBySide = 4;

    /** Runs `run` (compressors, lefts, rights, count) on the first four bands and then on the
        rest, and returns true, when there are more than four; otherwise returns false. */
    template <typename Compressor, typename Run>
    inline __attribute__ ((always_inline)) bool inFours (Compressor* const* compressors,
                                                         float* const* lefts,
                                                         float* const* rights,
                                                         int count,
                                                         Run&& run) noexcept
    {
        if (count <= maxSideBySide)
            return false;

        run (compressors, lefts, rights, maxSideBySide);
        run (compressors + maxSideBySide, lefts + maxSideBySide, rights + maxSideBySide, count - maxSideBySide);
        return true;
    }

    /** One band's chunk between the stages: its parameters, its sanitised samples, its levels in
        dB, its four followers' inputs (already as magnitudes) and outputs, one vector per sample
        (lanes: Upward left, Upward right, Downward left, Downward right). */
    struct BandChunk
    {
        ComputerSettings up, down;
        bool settled; // cleared where a block starts
        float l[chunkSize], r[chunkSize];
        Float4 followerIn[chunkSize], followed[chunkSize];
        const float* upDb[2];   // left, right (the same array when the channels are linked)
        const float* downDb[2]; // set by the curve stage before anything reads them
    };

    /** The samples and levels of one band's chunk: appends the levels of both computers to
        `levels` at `used` (the second only when its stereo link differs) and returns the new
        count. The sanitised samples go to the band's l and r. */
    template <int width, bool settled>
    inline __attribute__ ((always_inline)) int measureBand (BandChunk& work,
                                                            const float* a,
                                                            const float* b,
                                                            float* levels,
                                                            int used,
                                                            int n) noexcept
    {
        auto* upLevels = levels + used;
        const auto upCount =
            measureLevels<width, settled, true> (a, b, work.l, work.r, work.up.template links<settled>(), upLevels, n);
        work.upDb[0] = work.downDb[0] = upLevels;
        work.upDb[1] = work.downDb[1] = upCount == n ? upLevels : upLevels + n;
        used += upCount;

        // Both computers normally share the stereo link (the settings give both the same one).
        if (! sameBits (work.up.template links<settled>(), work.down.template links<settled>(), settled ? 1 : n))
        {
            auto* downLevels = levels + used;
            const auto downCount = measureLevels<width, settled, false> (work.l,
                                                                         work.r,
                                                                         nullptr,
                                                                         nullptr,
                                                                         work.down.template links<settled>(),
                                                                         downLevels,
                                                                         n);
            work.downDb[0] = downLevels;
            work.downDb[1] = downCount == n ? downLevels : downLevels + n;
            used += downCount;
        }

        return used;
    }

    /** The static curves and the followers' inputs of one band's chunk, from its levels in dB. */
    template <int width, bool settled>
    inline __attribute__ ((always_inline)) void curvesOfBand (BandChunk& work, int n) noexcept
    {
        // The four curves and the followers' inputs in one pass: a short chunk pays one loop, and
        // no value goes through memory between the two.
        const CurveParameters<settled> upCurve (work.up), downCurve (work.down);
        const auto* upLeftDb = work.upDb[0];
        const auto* upRightDb = work.upDb[1];
        const auto* downLeftDb = work.downDb[0];
        const auto* downRightDb = work.downDb[1];
        const ChunkParameter<settled> ranges (work.up.template ranges<settled>());
        auto* followerIn = work.followerIn;

        forEachOf<width> (n, [&] (int i, auto tag) {
            const auto upLeft = upCurve.template gainChangeAt<QRVDynamicsHQ::upward> (tag, upLeftDb, i);
            const auto upRight = upCurve.template gainChangeAt<QRVDynamicsHQ::upward> (tag, upRightDb, i);
            const auto downLeft = downCurve.template gainChangeAt<QRVDynamicsHQ::downward> (tag, downLeftDb, i);
            const auto downRight = downCurve.template gainChangeAt<QRVDynamicsHQ::downward> (tag, downRightDb, i);

            // What the followers see: the Upward ones the distance from full boost, the Downward
            // ones the change itself.
            const auto range = ranges.at (tag, i);
            storeFollowerInputs (tag,
                                 followerIn + i,
                                 followerInput (range - minOf (range, upLeft)),
                                 followerInput (range - minOf (range, upRight)),
                                 followerInput (downLeft),
                                 followerInput (downRight));
        });
    }

    /** Levels, static curves and the followers' inputs of `count` bands' chunks, from the bands'
        samples as[g] and bs[g]. */
    template <int width>
    inline __attribute__ ((always_inline)) void curveStage (BandChunk* const* works,
                                                            const float* const* as,
                                                            const float* const* bs,
                                                            int count,
                                                            int n) noexcept
    {
        // Every band's levels in one array: a single conversion to dB for all of them, which keeps
        // more values in flight than one short call per band.
        float levels[maxSideBySide * 4 * chunkSize];
        auto used = 0;

        for (int g = 0; g < count; ++g)
            used = works[g]->settled ? measureBand<width, true> (*works[g], as[g], bs[g], levels, used, n)
                                     : measureBand<width, false> (*works[g], as[g], bs[g], levels, used, n);

        QRVBlockMath::fastLevelsInDecibels (levels, levels, used);

        for (int g = 0; g < count; ++g)
        {
            if (works[g]->settled)
                curvesOfBand<width, true> (*works[g], n);
            else
                curvesOfBand<width, false> (*works[g], n);
        }
    }

    void curveStagePortable (BandChunk* const* works,
                             const float* const* as,
                             const float* const* bs,
                             int count,
                             int n) noexcept
    {
        curveStage<4> (works, as, bs, count, n);
    }

#if defined(__x86_64__) || defined(__i386__)
    // The same source compiled for AVX2 (without FMA, so every lane's arithmetic and rounding stay
    // those of the portable build), eight lanes at a time.
    QRV_HOT_PATH __attribute__ ((target ("avx2"))) void curveStageAvx2 (BandChunk* const* works,
                                                                        const float* const* as,
                                                                        const float* const* bs,
                                                                        int count,
                                                                        int n) noexcept
    {
        curveStage<8> (works, as, bs, count, n);
    }
#endif

    void runCurveStage (BandChunk* const* works,
                        const float* const* as,
                        const float* const* bs,
                        int count,
                        int n) noexcept
    {
#if defined(__x86_64__) || defined(__i386__)
        if (QRVCpuFeatures::hasAvx2())
        {
            curveStageAvx2 (works, as, bs, count, n);
            return;
        }
#endif

        curveStagePortable (works, as, bs, count, n);
    }
}

namespace
{
    /** The first n values of `source` in `group`, the rest of its `size` values `padding`; returns
        group. One loop of fixed length: a block shorter than a group pays no call to memcpy or
        memset for each of the arrays it pads. */
    template <size_t size, typename T>
    inline __attribute__ ((always_inline)) const T* padGroup (T* group, const T* source, size_t n, T padding) noexcept
    {
#pragma GCC unroll 8
        for (size_t k = 0; k < size; ++k)
            group[k] = k < n ? source[k] : padding;

        return group;
    }

    /** The first n of a group's `size` values back to `destination`, as padGroup() reads them. */
    template <size_t size, typename T>
    inline __attribute__ ((always_inline)) void copyGroupHead (T* destination, const T* group, size_t n) noexcept
    {
#pragma GCC unroll 8
        for (size_t k = 0; k < size; ++k)
            if (k < n)
                destination[k] = group[k];
    }

    /** The gains of one band's chunk, `width` samples at a time: the followers' outputs back into
        lanes, the gain exponents of both channels and their powers of ten, and the sanitised
        samples times those gains and the output gain (the factor linearGain, or linearGains[i]
        per sample when that is not null). Each value is computed as a stored block would be,
        in the same order. */
    template <int width, bool settled>
    inline __attribute__ ((always_inline)) void gainStage (const BandChunk& work,
                                                           float* left,
                                                           float* right,
                                                           const float* linearGains,
                                                           float linearGain,
                                                           int n) noexcept
    {
        // A chunk of a few samples goes one sample at a time: padded to a group it would pay for
        // a whole group and for moving its values into the group and out again. Each value sees
        // the arithmetic of its lane in a group, so the bits are the same.
        if (n < 4)
        {
            const auto settledRangeValue = work.up.template ranges<settled>()[0];

            for (int i = 0; i < n; ++i)
            {
                const auto& followedSample = work.followed[i];
                const auto range = settled ? settledRangeValue : work.up.range[i];
                const auto boostLeft = maxOf (0.0f, range - followedSample[0]);
                const auto boostRight = maxOf (0.0f, range - followedSample[1]);
                const auto exponentLeft = (boostLeft + -followedSample[2]) * 0.05f;
                const auto exponentRight = (boostRight + -followedSample[3]) * 0.05f;
                const auto gainLeft = QRVBlockMathLanes::fastPowerOfTen<float, std::int32_t> (exponentLeft);
                const auto gainRight = std::memcmp (&exponentLeft, &exponentRight, sizeof (float)) == 0
                                           ? gainLeft
                                           : QRVBlockMathLanes::fastPowerOfTen<float, std::int32_t> (exponentRight);
                const auto output = linearGains == nullptr ? linearGain : linearGains[i];
                left[i] = work.l[i] * (gainLeft * output);
                right[i] = work.r[i] * (gainRight * output);
            }

            return;
        }

        using Tag = std::conditional_t<width == 8, Vector8, Vector>;
        using F = std::conditional_t<width == 8, Float8, Float4>;
        using I = std::conditional_t<width == 8, Int8, Int4>;
        const Tag tag;
        const auto settledRange = splat (tag, work.up.template ranges<settled>()[0]);
        const auto outputGain = splat (tag, linearGain);

        // Fewer samples than one group (four to seven in the eight-lane build) are padded to a
        // group, and only theirs are stored. Longer chunks end with a group that overlaps the one
        // before when they are not a multiple of the width: the samples are read from the band's
        // sanitised copy, not from the output, so a sample computed twice comes out the same.
        constexpr auto size = (size_t) width;
        const auto padded = n < width;
        Float4 followedTail[size];
        float rangeTail[size], outputGainTail[size], leftTail[size], rightTail[size];
        const auto* followed = work.followed;
        const auto* ranges = work.up.range;
        const auto* outputGains = linearGains;
        const auto* l = work.l;
        const auto* r = work.r;
        auto* outLeft = left;
        auto* outRight = right;

        if (padded)
        {
            const auto rest = (size_t) n;
            followed = padGroup<size> (followedTail, followed, rest, Float4 {});

            if (! settled)
                ranges = padGroup<size> (rangeTail, ranges, rest, 0.0f);

            if (outputGains != nullptr)
                outputGains = padGroup<size> (outputGainTail, outputGains, rest, 0.0f);

            l = padGroup<size> (leftTail, l, rest, 0.0f);
            r = padGroup<size> (rightTail, r, rest, 0.0f);
            outLeft = leftTail;
            outRight = rightTail;
        }

        const auto count = padded ? width : n;

        for (int i = 0;; i = std::min (i + width, count - width))
        {
            F upLeft, upRight, downLeft, downRight;
            loadFollowerOutputs (tag, followed + i, upLeft, upRight, downLeft, downRight);

            const auto range = settled ? settledRange : load (tag, ranges + i);
            const auto boostLeft = maxOf (F {}, range - upLeft);
            const auto boostRight = maxOf (F {}, range - upRight);
            const auto exponentLeft = (boostLeft + -downLeft) * 0.05f;
            const auto exponentRight = (boostRight + -downRight) * 0.05f;
            const auto gainLeft = QRVBlockMathLanes::fastPowerOfTen<F, I> (exponentLeft);

            // Linked channels have the same exponents: one power is enough.
            const auto gainRight = std::memcmp (&exponentLeft, &exponentRight, sizeof (F)) == 0
                                       ? gainLeft
                                       : QRVBlockMathLanes::fastPowerOfTen<F, I> (exponentRight);
            const auto output = outputGains == nullptr ? outputGain : load (tag, outputGains + i);
            store (tag, outLeft + i, load (tag, l + i) * (gainLeft * output));
            store (tag, outRight + i, load (tag, r + i) * (gainRight * output));

            if (i + width >= count)
                break;
        }

        if (padded)
        {
            copyGroupHead<size> (left, leftTail, (size_t) n);
            copyGroupHead<size> (right, rightTail, (size_t) n);
        }
    }

    template <bool settled>
    void gainStagePortable (const BandChunk& work,
                            float* left,
                            float* right,
                            const float* linearGains,
                            float linearGain,
                            int n) noexcept
    {
        gainStage<4, settled> (work, left, right, linearGains, linearGain, n);
    }

#if defined(__x86_64__) || defined(__i386__)
    // The same source compiled for AVX2 (without FMA), eight lanes at a time.
    template <bool settled>
    QRV_HOT_PATH __attribute__ ((target ("avx2"))) void gainStageAvx2 (const BandChunk& work,
                                                                       float* left,
                                                                       float* right,
                                                                       const float* linearGains,
                                                                       float linearGain,
                                                                       int n) noexcept
    {
        gainStage<8, settled> (work, left, right, linearGains, linearGain, n);
    }
#endif

    template <bool settled>
    void runGainStage (const BandChunk& work,
                       float* left,
                       float* right,
                       const float* linearGains,
                       float linearGain,
                       int n) noexcept
    {
#if defined(__x86_64__) || defined(__i386__)
        if (QRVCpuFeatures::hasAvx2())
        {
            gainStageAvx2<settled> (work, left, right, linearGains, linearGain, n);
            return;
        }
#endif

        gainStagePortable<settled> (work, left, right, linearGains, linearGain, n);
    }
}

namespace
{
    /** Blocks shorter than this go one sample at a time, through the chunk's arithmetic in the
        followers' lanes: there the chunk's stages would cost more in setting up and in moving
        every value through memory than the samples themselves. */
    constexpr int fewSamples = 4;

    /** The rows of a band's parameters in lanes (QRVDualCompressor's settledLanes). Only the
        Upward lanes of the range are read. */
    enum ParameterRow
    {
        linkRow,
        thresholdRow,
        ratioRow,
        kneeHalfWidthRow,
        rangeRow,
        numParameterRows
    };

    using ParameterLanes = float[numParameterRows][4];

    /** The rows of a band's followers in lanes (QRVDualCompressor's FollowerLanes), four floats
        each. */
    enum FollowerRow
    {
        attackRow,
        releaseRow,
        attackRestRow,
        releaseRestRow,
        peakRow,
        outputRow,
        numFollowerRows
    };

    /** One band's block of a few samples: its parameters in lanes for every sample (step 1) or
        one set for all (step 0), its output gain factors in the same way, its followers'
        coefficients and state in lanes (read and written where the compressor keeps them) and its
        samples. */
    struct FewSampleBand
    {
        const ParameterLanes* parameters;
        int parameterStep;
        const float* linearGains;
        int gainStep;
        float* followers;  // the rows of FollowerRow, 4 lanes each
        float settledGain; // linearGains points here while the output gain is settled
        float* left;
        float* right;
    };

    /** Four lanes of one band, or eight of two (the first band in lanes 0 to 3). */
    template <typename F>
    inline __attribute__ ((always_inline)) F lanesOf (const float* first, const float* second) noexcept
    {
        if constexpr (sizeof (F) == sizeof (Float4))
            return load (Vector(), first);
        else
            return __builtin_shufflevector (load (Vector(), first), load (Vector(), second), 0, 1, 2, 3, 4, 5, 6, 7);
    }

    template <typename F>
    inline __attribute__ ((always_inline)) F lanesOf (Float4 first, Float4 second) noexcept
    {
        if constexpr (sizeof (F) == sizeof (Float4))
            return first;
        else
            return __builtin_shufflevector (first, second, 0, 1, 2, 3, 4, 5, 6, 7);
    }

    /** Sample i of a band's channels as its lanes take them: { left, right, left, right }. */
    inline __attribute__ ((always_inline)) Float4 sampleLanes (const FewSampleBand& band, int i) noexcept
    {
        return Float4 { band.left[i], band.right[i], band.left[i], band.right[i] };
    }

    /** Each lane's value swapped with the other channel's of the same computer. */
    inline __attribute__ ((always_inline)) Float4 otherChannels (Float4 x) noexcept
    {
        return __builtin_shufflevector (x, x, 1, 0, 3, 2);
    }
    inline __attribute__ ((always_inline)) Float8 otherChannels (Float8 x) noexcept
    {
        return __builtin_shufflevector (x, x, 1, 0, 3, 2, 5, 4, 7, 6);
    }

    /** The Downward lanes' values moved into the Upward lanes of each band. */
    inline __attribute__ ((always_inline)) Float4 downwardOutputs (Float4 x) noexcept
    {
        return __builtin_shufflevector (x, x, 2, 3, 2, 3);
    }
    inline __attribute__ ((always_inline)) Float8 downwardOutputs (Float8 x) noexcept
    {
        return __builtin_shufflevector (x, x, 2, 3, 2, 3, 6, 7, 6, 7);
    }

    /** gainChange() of both curves at once, lane by lane: the Upward curve in the Upward lanes,
        the Downward curve in the others, each with its own parameters. The Upward knee is the
        Downward one with the half width negated: x - t - k is x - t + (-k) and -4 k is 4 (-k),
        the same bits. */
    template <typename F, typename I>
    inline __attribute__ ((always_inline)) F bothGainChanges (I upwardLanes, F x, F t, F r, F k) noexcept
    {
        const auto slope = 1.0f / r - 1.0f;
        const auto straight = (x - t) / r + t;
        const auto inKnee = (k > 0.0f) & (t - k < x) & (x < t + k);
        const auto signedK = select (upwardLanes, -k, k);
        const auto d = x - t + signedK;
        const auto knee = x + slope * (d * d) / (4.0f * signedK);
        const auto beyond = (upwardLanes & (x < t)) | (~upwardLanes & (x > t));
        return select (inKnee, knee, select (beyond, straight, x)) - x;
    }

    /** The n (a constant) samples of groups groups of numBands bands each (one band in four lanes,
        or two in eight), one sample at a time: levels, curves, followers and gains as the chunk's
        stages compute them, each value with the arithmetic of its lane there. With n known the
        samples are unrolled: as a loop, the compiler would hoist every constant out of it and keep
        them on the stack, which costs a block of one sample more than it saves. The groups go
        through each stage side by side: a sample's stages are one long chain of dependent
        arithmetic, and the groups' chains, which do not wait on each other, then overlap. Groups
        that share the polynomials' constants get them held in stack slots all the same: more
        instructions than one group after another, but fewer cycles. */
    template <int groups, int numBands, typename F, typename I, int n>
    inline __attribute__ ((always_inline)) void runFewSamples (FewSampleBand* const* bands) noexcept
    {
        static_assert (sizeof (F) == sizeof (Float4) * numBands);
        const auto firstOf = [bands] (int g) -> FewSampleBand& { return *bands[g * numBands]; };
        const auto secondOf = [bands] (int g) -> FewSampleBand& { return *bands[g * numBands + numBands - 1]; };
        const auto upwardLanes =
            lanesOf<F> (Float4 { -1.0f, -1.0f, 0.0f, 0.0f }, Float4 { -1.0f, -1.0f, 0.0f, 0.0f }) != 0.0f;
        F attack[(size_t) groups], release[(size_t) groups], attackRest[(size_t) groups], releaseRest[(size_t) groups],
            peak[(size_t) groups], output[(size_t) groups];

        for (int g = 0; g < groups; ++g)
        {
            const auto* first = firstOf (g).followers;
            const auto* second = secondOf (g).followers;
            attack[g] = lanesOf<F> (first + 4 * attackRow, second + 4 * attackRow);
            release[g] = lanesOf<F> (first + 4 * releaseRow, second + 4 * releaseRow);
            attackRest[g] = lanesOf<F> (first + 4 * attackRestRow, second + 4 * attackRestRow);
            releaseRest[g] = lanesOf<F> (first + 4 * releaseRestRow, second + 4 * releaseRestRow);
            peak[g] = lanesOf<F> (first + 4 * peakRow, second + 4 * peakRow);
            output[g] = lanesOf<F> (first + 4 * outputRow, second + 4 * outputRow);
        }

#pragma GCC unroll 4
        for (int i = 0; i < n; ++i)
        {
            // Levels: each computer's stereo link between the channel's own magnitude and the larger
            // one. Each band's samples { left, right, left, right } in its lanes, sanitised and
            // measured in the lanes: the same values as one at a time. The larger magnitude comes
            // out the same from either order of the pair, as magnitudes of finite samples are never
            // NaN and equal ones have the same bits.
            F clean[(size_t) groups], levels[(size_t) groups], decibels[(size_t) groups], exponents[(size_t) groups],
                gains[(size_t) groups];

            for (int g = 0; g < groups; ++g)
            {
                const auto& p = firstOf (g).parameters[i * firstOf (g).parameterStep];
                const auto& q = secondOf (g).parameters[i * secondOf (g).parameterStep];
                clean[g] = sanitiseLanes (lanesOf<F> (sampleLanes (firstOf (g), i), sampleLanes (secondOf (g), i)));
                const auto x = magnitudeOf (clean[g]);
                const auto m = maxOf (x, otherChannels (x));
                const auto link = lanesOf<F> (p[linkRow], q[linkRow]);
                levels[g] = select (link >= 1.0f, m, select (link > 0.0f, x + link * (m - x), x));
            }

            for (int g = 0; g < groups; ++g)
                decibels[g] = QRVBlockMathLanes::fastLevel<F, I> (levels[g]);

            for (int g = 0; g < groups; ++g)
            {
                const auto& p = firstOf (g).parameters[i * firstOf (g).parameterStep];
                const auto& q = secondOf (g).parameters[i * secondOf (g).parameterStep];

                // What the followers see: the Upward ones the distance from full boost, the Downward
                // ones the change itself.
                const auto change = bothGainChanges (upwardLanes,
                                                     decibels[g],
                                                     lanesOf<F> (p[thresholdRow], q[thresholdRow]),
                                                     lanesOf<F> (p[ratioRow], q[ratioRow]),
                                                     lanesOf<F> (p[kneeHalfWidthRow], q[kneeHalfWidthRow]));
                const auto range = lanesOf<F> (p[rangeRow], q[rangeRow]);
                const auto input = followerInput (select (upwardLanes, range - minOf (range, change), change));

                peak[g] = maxOf (release[g] * peak[g] + releaseRest[g] * input, input);
                output[g] = attack[g] * output[g] + attackRest[g] * peak[g];

                // In the Upward lanes: the boosts, the exponents of both channels and their gains.
                const auto boost = maxOf (F {}, range - output[g]);
                exponents[g] = (boost + -downwardOutputs (output[g])) * 0.05f;
            }

            for (int g = 0; g < groups; ++g)
                gains[g] = QRVBlockMathLanes::fastPowerOfTen<F, I> (exponents[g]);

            for (int g = 0; g < groups; ++g)
            {
                auto& first = firstOf (g);
                auto& second = secondOf (g);
                const auto linearGains = lanesOf<F> (broadcast (first.linearGains[i * first.gainStep]),
                                                     broadcast (second.linearGains[i * second.gainStep]));
                const auto results = clean[g] * (gains[g] * linearGains);

                for (int b = 0; b < numBands; ++b)
                {
                    auto& band = *bands[g * numBands + b];
                    band.left[i] = results[4 * b];
                    band.right[i] = results[4 * b + 1];
                }
            }
        }

        for (int g = 0; g < groups; ++g)
        {
            auto& first = firstOf (g);
            auto& second = secondOf (g);
            store (Vector(), first.followers + 4 * peakRow, __builtin_shufflevector (peak[g], peak[g], 0, 1, 2, 3));
            store (Vector(),
                   first.followers + 4 * outputRow,
                   __builtin_shufflevector (output[g], output[g], 0, 1, 2, 3));

            if constexpr (numBands == 2)
            {
                store (Vector(),
                       second.followers + 4 * peakRow,
                       __builtin_shufflevector (peak[g], peak[g], 4, 5, 6, 7));
                store (Vector(),
                       second.followers + 4 * outputRow,
                       __builtin_shufflevector (output[g], output[g], 4, 5, 6, 7));
            }
        }
    }

    /** runFewSamples() for n of 1 to fewSamples - 1. */
    template <int groups, int numBands, typename F, typename I>
    inline __attribute__ ((always_inline)) void runFewSamplesOf (FewSampleBand* const* bands, int n) noexcept
    {
        static_assert (fewSamples == 4);

        switch (n)
        {
            case 1: runFewSamples<groups, numBands, F, I, 1> (bands); break;
            case 2: runFewSamples<groups, numBands, F, I, 2> (bands); break;
            default: runFewSamples<groups, numBands, F, I, 3> (bands); break;
        }
    }

    // Four lanes per band: four bands as four groups side by side, then the rest one by one.
    void runFewSamplesPortable (FewSampleBand* const* bands, int count, int n) noexcept
    {
        int b = 0;

        for (; b + 4 <= count; b += 4)
            runFewSamplesOf<4, 1, Float4, Int4> (bands + b, n);

        for (; b < count; ++b)
            runFewSamplesOf<1, 1, Float4, Int4> (bands + b, n);
    }

#if defined(__x86_64__) || defined(__i386__)
    // The same source compiled for AVX2 (without FMA), two bands at a time in eight lanes: four as
    // two groups side by side, then a pair, then one band alone.
    QRV_HOT_PATH __attribute__ ((target ("avx2"))) void runFewSamplesAvx2 (FewSampleBand* const* bands,
                                                                           int count,
                                                                           int n) noexcept
    {
        int b = 0;

        for (; b + 4 <= count; b += 4)
            runFewSamplesOf<2, 2, Float8, Int8> (bands + b, n);

        for (; b + 2 <= count; b += 2)
            runFewSamplesOf<1, 2, Float8, Int8> (bands + b, n);

        if (b < count)
            runFewSamplesOf<1, 1, Float4, Int4> (bands + b, n);
    }
#endif

    void runFewSampleBands (FewSampleBand* const* bands, int count, int n) noexcept
    {
#if defined(__x86_64__) || defined(__i386__)
        if (QRVCpuFeatures::hasAvx2())
        {
            runFewSamplesAvx2 (bands, count, n);
            return;
        }
#endif

        runFewSamplesPortable (bands, count, n);
    }
}

/** A band's chunk, as the compressor's own chunk steps see it. */
struct QRVDualCompressor::ChunkWork : BandChunk
{};

struct QRVDualCompressor::FewSampleWork : FewSampleBand
{
    QRVDualCompressor* compressor;
};

/** A band's parameters and output gain factors sample by sample while they ramp: kept apart from
    FewSampleWork, which stays small for the settled bands that never need them. */
struct QRVDualCompressor::FewSampleRamp
{
    alignas (16) ParameterLanes lanes[fewSamples];
    float gains[fewSamples];
};

namespace
{
    /** The followers of `count` band compressors over n samples, side by side: one vector per
        band, so their sample-to-sample recursions overlap instead of waiting for each other. The
        arithmetic is that of the peak mode, lane by lane. */
    template <int count>
    void followSideBySide (const Float4* const* inputs,
                           Float4* const* results,
                           Float4* peaks,
                           Float4* outputs,
                           const Float4* attacks,
                           const Float4* releases,
                           const Float4* attackRests,
                           const Float4* releaseRests,
                           int n) noexcept
    {
        Float4 peak[(size_t) count], output[(size_t) count];

        for (int g = 0; g < count; ++g)
        {
            peak[g] = peaks[g];
            output[g] = outputs[g];
        }

        for (int i = 0; i < n; ++i)
        {
#pragma GCC unroll 4
            for (int g = 0; g < count; ++g)
            {
                const auto x = inputs[g][i];
                peak[g] = maxOf (releases[g] * peak[g] + releaseRests[g] * x, x);
                output[g] = attacks[g] * output[g] + attackRests[g] * peak[g];
                results[g][i] = output[g];
            }
        }

        for (int g = 0; g < count; ++g)
        {
            peaks[g] = peak[g];
            outputs[g] = output[g];
        }
    }
}

void QRVDualCompressor::prepare (float newSampleRate, float newBlockSize)
{
    // The last results stay readable; the followers start again from silence in the computers.
    _publishLanes();
    followersInLanes = false;

    QRVDSPBase<0>::prepare (newSampleRate, newBlockSize);
    upward.prepare (newSampleRate, newBlockSize);
    downward.prepare (newSampleRate, newBlockSize);
    outputGain.prepare (newSampleRate, newBlockSize);

    // The followers' coefficients follow the rate; the smoothers start again.
    _followersChanged();
    settledLanesKnown = false;
}

void QRVDualCompressor::applySettings (const QRVBandSettings& s, bool immediate) noexcept
{
    settings = s;

    // Owed results need the settled parameters that configure() drops.
    _publishLanes();

    // The Upward computer always reacts at once; only its release is set.
    upward.configure (QRVDynamicsHQ::upward,
                      0.0f,
                      s.release,
                      s.upwardThreshold,
                      s.upwardRatio,
                      s.stereoLink,
                      s.upwardRange,
                      s.kneeWidth,
                      immediate);
    downward.configure (QRVDynamicsHQ::downward,
                        s.attack,
                        s.release,
                        s.downwardThreshold,
                        s.downwardRatio,
                        s.stereoLink,
                        0.0f,
                        s.kneeWidth,
                        immediate);

    _followersChanged();
    settledLanesKnown = false;

    outputGain.setGainDecibels (s.gainDb, immediate);

    // Make the next sample recompute the factor, also after a jump.
    if (outputGain.isRamping() || immediate)
        outputGain.recomputeAtNextSample();
}

void QRVDualCompressor::processSampleBySample (float* left, float* right, int numSamples) noexcept
{
    if (settings.bypassed)
    {
        if (outputGain.needsAdvance())
        {
            for (int i = 0; i < numSamples; ++i)
            {
                outputGain.advance();
                left[i] = sanitise (left[i]) * outputGain.getLinearGain();
                right[i] = sanitise (right[i]) * outputGain.getLinearGain();
            }
        }
        else
        {
            const auto gain = outputGain.getLinearGain();

            for (int i = 0; i < numSamples; ++i)
            {
                left[i] = sanitise (left[i]) * gain;
                right[i] = sanitise (right[i]) * gain;
            }
        }

        return;
    }

    // The followers run in the computers from here on, until a block path takes them back.
    _publishLanes();
    followersInLanes = false;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto l = sanitise (left[i]);
        const auto r = sanitise (right[i]);

        float upLeft, upRight, downLeft, downRight;
        upward.process (l, r, upLeft, upRight);
        downward.process (l, r, downLeft, downRight);

        if (outputGain.needsAdvance())
            outputGain.advance();

        const auto gainLeft = std::pow (10.0f, (upLeft + downLeft) * 0.05f) * outputGain.getLinearGain();
        const auto gainRight = (upLeft == upRight && downLeft == downRight)
                                   ? gainLeft
                                   : std::pow (10.0f, (upRight + downRight) * 0.05f) * outputGain.getLinearGain();

        left[i] = l * gainLeft;
        right[i] = r * gainRight;
    }
}

//==================================================================================================
void QRVDualCompressor::process (float* left, float* right, int numSamples) noexcept
{
    QRVDualCompressor* self[] = { this };
    processSideBySide (self, &left, &right, 1, numSamples);
}

QRV_HOT_PATH void QRVDualCompressor::processSideBySide (QRVDualCompressor* const* compressors,
                                                        float* const* lefts,
                                                        float* const* rights,
                                                        int count,
                                                        int numSamples) noexcept
{
    // A few samples cost less one at a time than through the chunk's stages, which pay for
    // setting up and for moving every value through memory between them. Two functions, so that
    // a block of a few samples does not pay for setting up the chunks' large stack frame either.
    if (numSamples < fewSamples)
    {
        if (numSamples > 0)
            _processFewSamples (compressors, lefts, rights, count, numSamples);
    }
    else
    {
        _processInChunks (compressors, lefts, rights, count, numSamples);
    }
}

QRV_HOT_PATH void QRVDualCompressor::_processInChunks (QRVDualCompressor* const* compressors,
                                                       float* const* lefts,
                                                       float* const* rights,
                                                       int count,
                                                       int numSamples) noexcept
{
    if (inFours (compressors, lefts, rights, count, [numSamples] (auto* c, auto* l, auto* r, int k) {
            _processInChunks (c, l, r, k, numSamples);
        }))
        return;

    // Bypassed bands and computers outside their usual roles run on their own, sample by sample.
    std::array<int, maxSideBySide> chunked {};
    int numChunked = 0;

    for (int c = 0; c < count; ++c)
    {
        auto& compressor = *compressors[c];

        if (compressor.settings.bypassed || ! compressor.chunkable)
        {
            compressor.processSampleBySample (lefts[c], rights[c], numSamples);
        }
        else
        {
            if (! compressor.followersInLanes)
                compressor._moveFollowersIntoLanes();

            chunked[(size_t) numChunked++] = c;
        }
    }

    if (numChunked == 0)
        return;

    std::array<ChunkWork, maxSideBySide> works;
    std::array<const Float4*, maxSideBySide> inputs;
    std::array<Float4*, maxSideBySide> results;

    // The followers run as lanes { Upward left, Upward right, Downward left, Downward right }, loaded
    // from where the compressor keeps them and stored back after the block.
    Float4 peaks[maxSideBySide], outputs[maxSideBySide];
    Float4 attacks[maxSideBySide], releases[maxSideBySide], attackRests[maxSideBySide], releaseRests[maxSideBySide];

    // One pass of this loop (and of the one that stores the state back) per band, not unrolled:
    // it runs once per block, where its code size costs more than its loop overhead.
#pragma GCC unroll 1
    for (int g = 0; g < numChunked; ++g)
    {
        const auto& compressor = *compressors[chunked[(size_t) g]];
        const auto& coefficients = compressor.followers;
        auto& work = works[(size_t) g];
        work.settled = false;
        inputs[(size_t) g] = work.followerIn;
        results[(size_t) g] = work.followed;

        peaks[g] = load (Vector(), coefficients.peak);
        outputs[g] = load (Vector(), coefficients.output);
        attacks[g] = load (Vector(), coefficients.attack);
        releases[g] = load (Vector(), coefficients.release);
        attackRests[g] = load (Vector(), coefficients.attackRest);
        releaseRests[g] = load (Vector(), coefficients.releaseRest);
    }

    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const auto n = std::min (chunkSize, numSamples - start);
        BandChunk* chunkWorks[maxSideBySide];
        const float* chunkLefts[maxSideBySide];
        const float* chunkRights[maxSideBySide];

        for (int g = 0; g < numChunked; ++g)
        {
            const auto c = chunked[(size_t) g];
            auto& compressor = *compressors[c];
            auto& work = works[(size_t) g];

            // Parameters that have settled stay so for the rest of the block.
            if (! work.settled)
                work.settled = compressor.upward.findSettledParameters() != nullptr
                               && compressor.downward.findSettledParameters() != nullptr;

            if (work.settled)
                compressor._prepareChunk<true> (work, n);
            else
                compressor._prepareChunk<false> (work, n);

            chunkWorks[g] = &work;
            chunkLefts[g] = lefts[c] + start;
            chunkRights[g] = rights[c] + start;
        }

        // The curve stage also leaves each band's sanitised samples in its l and r.
        runCurveStage (chunkWorks, chunkLefts, chunkRights, numChunked, n);

        switch (numChunked)
        {
            case 1:
                followSideBySide<1> (inputs.data(),
                                     results.data(),
                                     peaks,
                                     outputs,
                                     attacks,
                                     releases,
                                     attackRests,
                                     releaseRests,
                                     n);
                break;
            case 2:
                followSideBySide<2> (inputs.data(),
                                     results.data(),
                                     peaks,
                                     outputs,
                                     attacks,
                                     releases,
                                     attackRests,
                                     releaseRests,
                                     n);
                break;
            case 3:
                followSideBySide<3> (inputs.data(),
                                     results.data(),
                                     peaks,
                                     outputs,
                                     attacks,
                                     releases,
                                     attackRests,
                                     releaseRests,
                                     n);
                break;
            default:
                followSideBySide<4> (inputs.data(),
                                     results.data(),
                                     peaks,
                                     outputs,
                                     attacks,
                                     releases,
                                     attackRests,
                                     releaseRests,
                                     n);
                break;
        }

        for (int g = 0; g < numChunked; ++g)
        {
            const auto c = chunked[(size_t) g];
            auto& compressor = *compressors[c];
            auto& work = works[(size_t) g];

            if (work.settled)
                compressor._finishChunk<true> (work, lefts[c] + start, rights[c] + start, n);
            else
                compressor._finishChunk<false> (work, lefts[c] + start, rights[c] + start, n);
        }
    }

#pragma GCC unroll 1
    for (int g = 0; g < numChunked; ++g)
    {
        auto& compressor = *compressors[chunked[(size_t) g]];
        store (Vector(), compressor.followers.peak, peaks[g]);
        store (Vector(), compressor.followers.output, outputs[g]);
    }
}

[[gnu::noinline]] void QRVDualCompressor::_packSettledLanes() noexcept
{
    const auto* up = upward.findSettledParameters();
    const auto* down = downward.findSettledParameters();

    if (up == nullptr || down == nullptr)
        return;

    const float rows[][2] = { { up->link, down->link },
                              { up->threshold, down->threshold },
                              { up->ratio, down->ratio },
                              { up->kneeHalfWidth, down->kneeHalfWidth },
                              { up->range, down->range } };
    static_assert (sizeof (settledLanes) == sizeof (ParameterLanes) && std::size (rows) == numParameterRows);

    for (int r = 0; r < numParameterRows; ++r)
        for (int lane = 0; lane < 4; ++lane)
            settledLanes[r][lane] = rows[r][lane / 2];

    settledLanesKnown = true;
}

[[gnu::noinline]] void QRVDualCompressor::_fillRampLanes (FewSampleWork& work, FewSampleRamp& ramp, int n) noexcept
{
    // Each sample's values, as a chunk takes them (a settled computer gives its targets at every step).
    float up[numParameterRows][fewSamples], down[numParameterRows][fewSamples];
    upward.fillParameters (up[thresholdRow], up[ratioRow], up[rangeRow], up[kneeHalfWidthRow], up[linkRow], n);
    downward
        .fillParameters (down[thresholdRow], down[ratioRow], down[rangeRow], down[kneeHalfWidthRow], down[linkRow], n);

    for (int i = 0; i < n; ++i)
        for (int r = 0; r < numParameterRows; ++r)
            for (int lane = 0; lane < 4; ++lane)
                ramp.lanes[i][r][lane] = lane < 2 ? up[r][i] : down[r][i];

    work.parameters = ramp.lanes;
    work.parameterStep = 1;
}

inline __attribute__ ((always_inline)) void QRVDualCompressor::_prepareFewSamples (FewSampleWork& work,
                                                                                   FewSampleRamp& ramp,
                                                                                   float* left,
                                                                                   float* right,
                                                                                   int n) noexcept
{
    if (! followersInLanes)
        _moveFollowersIntoLanes();

    if (! settledLanesKnown)
        _packSettledLanes();

    if (settledLanesKnown)
    {
        work.parameters = &settledLanes;
        work.parameterStep = 0;

        // The working values a per-sample run leaves after the last sample: owed until someone
        // reads them, as they follow from the followers' outputs alone.
        resultsOwed = true;
    }
    else
    {
        _fillRampLanes (work, ramp, n);
    }

    if (! outputGain.needsAdvance())
    {
        work.settledGain = outputGain.getLinearGain();
        work.linearGains = &work.settledGain;
        work.gainStep = 0;
    }
    else
    {
        outputGain.fillLinearGains (ramp.gains, n);
        work.linearGains = ramp.gains;
        work.gainStep = 1;
    }

    static_assert (sizeof (FollowerLanes) == sizeof (float) * 4 * numFollowerRows);
    work.followers = followers.attack;
    work.left = left;
    work.right = right;
    work.compressor = this;
}

inline __attribute__ ((always_inline)) void QRVDualCompressor::_finishFewSamples (const FewSampleWork& work,
                                                                                  int n) noexcept
{
    // The working values a per-sample run leaves after the last sample of a ramp.
    const auto& output = followers.output;
    const auto& last = work.parameters[(n - 1) * work.parameterStep];
    const auto range = last[rangeRow][0];
    const auto boostLeft = maxOf (0.0f, range - output[0]), boostRight = maxOf (0.0f, range - output[1]);
    resultsOwed = false;
    upward.setWorkingValues (last[thresholdRow][0],
                             last[ratioRow][0],
                             range,
                             last[kneeHalfWidthRow][0],
                             boostLeft,
                             boostRight);
    downward.setWorkingValues (last[thresholdRow][2],
                               last[ratioRow][2],
                               last[rangeRow][2],
                               last[kneeHalfWidthRow][2],
                               -output[2],
                               -output[3]);
}

QRV_HOT_PATH void QRVDualCompressor::_processFewSamples (QRVDualCompressor* const* compressors,
                                                         float* const* lefts,
                                                         float* const* rights,
                                                         int count,
                                                         int n) noexcept
{
    if (inFours (compressors, lefts, rights, count, [n] (auto* c, auto* l, auto* r, int k) {
            _processFewSamples (c, l, r, k, n);
        }))
        return;

    FewSampleWork works[maxSideBySide];
    FewSampleRamp ramps[maxSideBySide];
    FewSampleBand* bands[maxSideBySide];

    // One pass sorts and prepares the bands: bypassed bands and computers outside their usual
    // roles run on their own, sample by sample. Pointers walk the arrays: indexing them costs
    // multiplications by their sizes in every pass.
    auto* work = works;
    auto* ramp = ramps;
    auto** band = bands;

    for (int c = 0; c < count; ++c)
    {
        auto& compressor = *compressors[c];

        if (compressor.settings.bypassed || ! compressor.chunkable)
        {
            compressor.processSampleBySample (lefts[c], rights[c], n);
            continue;
        }

        compressor._prepareFewSamples (*work, *ramp++, lefts[c], rights[c], n);
        *band++ = work++;
    }

    const auto numBands = (int) (band - bands);

    if (numBands == 0)
        return;

    runFewSampleBands (bands, numBands, n);

    // Only bands whose parameters ramp have anything left to do.
    for (auto* w = works; w != work; ++w)
        if (w->parameterStep != 0)
            w->compressor->_finishFewSamples (*w, n);
}

bool QRVDualCompressor::_canProcessInChunks() const noexcept
{
    // The chunked path knows the two computers in their usual roles with peak-mode followers.
    return upward.getMode() == QRVDynamicsHQ::upward && downward.getMode() == QRVDynamicsHQ::downward
           && upward.hasSmoothedPeakFollowers() && downward.hasSmoothedPeakFollowers();
}

void QRVDualCompressor::_followersChanged() noexcept
{
    chunkable = _canProcessInChunks();

    const auto upLanes = upward.getFollowerLanes();
    const auto downLanes = downward.getFollowerLanes();
    auto& packed = followers;

    for (int lane = 0; lane < 4; ++lane)
    {
        const auto& lanes = lane < 2 ? upLanes : downLanes;
        packed.attack[lane] = lanes.attack[lane % 2];
        packed.release[lane] = lanes.release[lane % 2];
        packed.attackRest[lane] = 1.0f - packed.attack[lane];
        packed.releaseRest[lane] = 1.0f - packed.release[lane];
    }
}

template <bool settled>
void QRVDualCompressor::_prepareChunk (ChunkWork& work, int n) noexcept
{
    work.up.fill (upward, n, settled);
    work.down.fill (downward, n, settled);
}

// Inlined into the chunk loop: a call of its own for every band and chunk costs more than its
// settled-gain shortcut saves in short blocks.
template <bool settled>
inline __attribute__ ((always_inline)) void QRVDualCompressor::_finishChunk (ChunkWork& work,
                                                                             float* left,
                                                                             float* right,
                                                                             int n) noexcept
{
    // The working values a per-sample run leaves after the chunk's last sample: with settled
    // parameters owed until someone reads them (the followers' outputs after the block give them).
    if constexpr (settled)
    {
        resultsOwed = true;
    }
    else
    {
        const auto& followed = work.followed[n - 1];
        const auto last = n - 1;
        const auto range = work.up.range[last];
        work.up.template storeWorkingValues<settled> (upward,
                                                      last,
                                                      maxOf (0.0f, range - followed[0]),
                                                      maxOf (0.0f, range - followed[1]));
        work.down.template storeWorkingValues<settled> (downward, last, -followed[2], -followed[3]);
        resultsOwed = false;
    }

    // A settled output gain is one factor for the whole chunk: no array to fill.
    if (! outputGain.needsAdvance())
    {
        runGainStage<settled> (work, left, right, nullptr, outputGain.getLinearGain(), n);
        return;
    }

    float linearGains[chunkSize];
    outputGain.fillLinearGains (linearGains, n);
    runGainStage<settled> (work, left, right, linearGains, 0.0f, n);
}

void QRVDualCompressor::_moveFollowersIntoLanes() noexcept
{
    const auto upLanes = upward.getFollowerLanes();
    const auto downLanes = downward.getFollowerLanes();

    for (int lane = 0; lane < 4; ++lane)
    {
        const auto& lanes = lane < 2 ? upLanes : downLanes;
        followers.peak[lane] = lanes.peak[lane % 2];
        followers.output[lane] = lanes.output[lane % 2];
    }

    followersInLanes = true;
}

void QRVDualCompressor::_publishLanes() const noexcept
{
    const auto& output = followers.output;

    // The lanes run { Upward left, Upward right, Downward left, Downward right }: each computer's
    // pair of channels stands side by side.
    if (followersInLanes)
    {
        upward.setFollowerStates (followers.peak, output);
        downward.setFollowerStates (followers.peak + 2, output + 2);
    }

    // Owed only after a block with settled parameters, which are still known: nothing has set the
    // smoothers since without paying first (the test only guards that promise).
    if (resultsOwed)
    {
        if (const auto* settledUp = upward.findSettledParameters(); settledUp != nullptr)
        {
            const auto range = settledUp->range;
            upward.setSettledWorkingValues (maxOf (0.0f, range - output[0]), maxOf (0.0f, range - output[1]));
            downward.setSettledWorkingValues (-output[2], -output[3]);
        }

        resultsOwed = false;
    }
}
