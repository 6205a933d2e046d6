#pragma once

#include "toolkit/transforms/FftComplex.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

/*  Test-only references for the transform engine: FFTW in long double precision (fftwl), and
    reproducible input signals. The toolkit itself never links FFTW.
*/
namespace transform_test
{
    using LongComplex = std::complex<long double>;

    /** Values in [-1, 1) from a fixed-seed 64-bit LCG: the same on every standard library. */
    template <typename T>
    std::vector<T> randomSignal (int count, std::uint64_t seed)
    {
        std::vector<T> values (static_cast<size_t> (count));
        std::uint64_t state = seed * 6364136223846793005ull + 1442695040888963407ull;

        for (auto& v : values)
        {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            v = static_cast<T> (static_cast<double> (state >> 11) * 0x1.0p-52 - 1.0);
        }

        return values;
    }

    /** The DFT of the interleaved complex points, sign +1 for e^{+2·pi·i·pk/N}, in long double. */
    template <typename T>
    std::vector<LongComplex> referenceComplexDft (const std::vector<T>& interleaved, int sign)
    {
        const int points = static_cast<int> (interleaved.size() / 2);
        std::vector<LongComplex> in (static_cast<size_t> (points)), out (static_cast<size_t> (points));

        for (int p = 0; p < points; ++p)
            in[(size_t) p] = { (long double) interleaved[(size_t) (2 * p)],
                               (long double) interleaved[(size_t) (2 * p + 1)] };

        auto* plan = fftwl_plan_dft_1d (points,
                                        reinterpret_cast<fftwl_complex*> (in.data()),
                                        reinterpret_cast<fftwl_complex*> (out.data()),
                                        sign > 0 ? FFTW_BACKWARD : FFTW_FORWARD,
                                        FFTW_ESTIMATE);
        fftwl_execute (plan);
        fftwl_destroy_plan (plan);
        return out;
    }

    /** The real-to-real transform of the given FFTW kind (REDFT10, RODFT00, ...), in long double. */
    template <typename T>
    std::vector<long double> referenceRealTransform (const std::vector<T>& values, fftwl_r2r_kind kind)
    {
        std::vector<long double> in (values.begin(), values.end()), out (values.size());
        auto* plan = fftwl_plan_r2r_1d (static_cast<int> (values.size()), in.data(), out.data(), kind, FFTW_ESTIMATE);
        fftwl_execute (plan);
        fftwl_destroy_plan (plan);
        return out;
    }

    /** The negative-exponent half spectrum X(0) .. X(n/2) of n real values, in long double. */
    template <typename T>
    std::vector<LongComplex> referenceRealDft (const std::vector<T>& values)
    {
        const int n = static_cast<int> (values.size());
        std::vector<long double> in (values.begin(), values.end());
        std::vector<LongComplex> out (static_cast<size_t> (n / 2 + 1));
        auto* plan = fftwl_plan_dft_r2c_1d (n, in.data(), reinterpret_cast<fftwl_complex*> (out.data()), FFTW_ESTIMATE);
        fftwl_execute (plan);
        fftwl_destroy_plan (plan);
        return out;
    }

    /** max_k |got(k) - want(k)| / max_k |want(k)|. */
    template <typename T>
    long double relativeComplexError (const std::vector<T>& got, const std::vector<LongComplex>& want)
    {
        long double largest = 0, error = 0;

        for (size_t k = 0; k < want.size(); ++k)
        {
            const LongComplex g { (long double) got[2 * k], (long double) got[2 * k + 1] };
            largest = std::max (largest, std::abs (want[k]));
            error = std::max (error, std::abs (g - want[k]));
        }

        return largest > 0 ? error / largest : error;
    }

    /** max_k |got(k) - want(k)| / max_k |want(k)| over real sequences. */
    template <typename T>
    long double relativeRealError (const std::vector<T>& got, const std::vector<long double>& want)
    {
        long double largest = 0, error = 0;

        for (size_t k = 0; k < want.size(); ++k)
        {
            largest = std::max (largest, std::fabs (want[k]));
            error = std::max (error, std::fabs ((long double) got[k] - want[k]));
        }

        return largest > 0 ? error / largest : error;
    }

    /** The powers of two from first to last. */
    inline std::vector<int> powersOfTwo (int first, int last)
    {
        std::vector<int> sizes;

        for (int n = first; n <= last; n *= 2)
            sizes.push_back (n);

        return sizes;
    }

    /** k with its bits low bits reversed. */
    inline int bitReversed (int k, int bits)
    {
        int r = 0;

        for (int b = 0; b < bits; ++b)
            r |= ((k >> b) & 1) << (bits - 1 - b);

        return r;
    }

    /** Runs the SSE2 and the portable path of a transform on the same inputs, at every power of
        two from first to last and in both directions, and expects the same bits. */
    template <typename T>
    void expectSameBitsOnBothPaths (void (*fast) (int, int, T*), void (*portable) (int, int, T*), int first, int last)
    {
        for (const int n : powersOfTwo (first, last))
        {
            for (const int direction : { 1, -1 })
            {
                const auto input = randomSignal<T> (n, 77 + (std::uint64_t) n);
                auto fastResult = input, portableResult = input;
                fast (n, direction, fastResult.data());
                portable (n, direction, portableResult.data());
                ASSERT_EQ (0, std::memcmp (fastResult.data(), portableResult.data(), sizeof (T) * (size_t) n))
                    << n << " values, direction " << direction;
            }
        }
    }

    /** Runs a transform on every instruction path (portable, SSE2, AVX2) this build and
        processor can run, on the same inputs, at every power of two from first to last and in
        both directions, and expects the portable path's bits from each. Skips, after comparing
        the others, when the processor has no AVX2. */
    template <typename T>
    void expectSameBitsOnEveryPath (void (*transformWith) (toolkit_detail::FftInstructions, int, int, T*),
                                    int first,
                                    int last)
    {
        using toolkit_detail::FftInstructions;
        const std::pair<FftInstructions, const char*> paths[] = { { FftInstructions::sse2, "SSE2" },
                                                                  { FftInstructions::avx2, "AVX2" } };

        for (const int n : powersOfTwo (first, last))
        {
            for (const int direction : { 1, -1 })
            {
                const auto input = randomSignal<T> (n, 91 + (std::uint64_t) n + (std::uint64_t) (direction + 1));
                auto portable = input;
                transformWith (FftInstructions::portable, n, direction, portable.data());

                for (const auto& [path, name] : paths)
                {
                    if (! toolkit_detail::fftCanRun (path))
                        continue;

                    auto result = input;
                    transformWith (path, n, direction, result.data());
                    ASSERT_EQ (0, std::memcmp (result.data(), portable.data(), sizeof (T) * (size_t) n))
                        << name << ", " << n << " values, direction " << direction;
                }
            }
        }

        if (! toolkit_detail::fftCanRun (FftInstructions::avx2))
            GTEST_SKIP() << "this processor has no AVX2: only the SSE2 and portable paths were compared";
    }
}
