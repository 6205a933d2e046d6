/*
 * Checks a single-bin DFT and an in-place Haar transform pair against small hand-worked inputs and
 * against slow references built here. Goertzel results may differ from the long double sum by a
 * tolerance that grows with the input, while float Haar results must equal the references' arrays,
 * so the references' order of operations matters. The round-trip tests feed the output of
 * haarForward straight into haarInverse. Rejected lengths are covered as well: goertzel answers
 * NaN, and the Haar functions leave the buffer alone.
 */
#include "toolkit/vector/GoertzelHaar.h"

#include "tests/toolkit/vector/VectorTestSupport.h"

#include <complex>

using namespace vector_test;

namespace
{
    /** The DFT bin summed directly in long double. */
    std::complex<long double> exactBin (const std::vector<float>& x, int k)
    {
        const int n = static_cast<int> (x.size());
        const long double twoPi = 6.283185307179586476925286766559L;
        std::complex<long double> sum;

        for (int j = 0; j < n; ++j)
        {
            // The product j·k is reduced modulo n in integers before it becomes an angle, so the
            // angle stays within one turn and loses no precision at large j. The product is formed
            // in long long to keep it from overflowing int.
            const long double angle = -twoPi * static_cast<long double> ((static_cast<long long> (j) * k) % n) / n;
            sum += static_cast<long double> (x[static_cast<std::size_t> (j)]) * std::polar (1.0L, angle);
        }

        return sum;
    }

    /** The forward transform as its levels define it, one pair at a time. */
    std::vector<float> referenceHaarForward (std::vector<float> t)
    {
        const float c = 0.70710677f;
        const int n = static_cast<int> (t.size());
        std::vector<float> out (t.size());
        int a = n;

        // Each pass halves the working length: the a/2 differences go to their final place in the
        // upper half of out[0..a), and the sums become the input of the next pass. For n = 16 the
        // differences fill out[8..15], then out[4..7], and a leaves the loop as 4.
        for (; a >= 8; a /= 2)
        {
            const int h = a / 2;
            std::vector<float> next (static_cast<std::size_t> (h));

            for (int i = 0; i < h; ++i)
            {
                out[static_cast<std::size_t> (h + i)] =
                    (t[static_cast<std::size_t> (2 * i)] - t[static_cast<std::size_t> (2 * i + 1)]) * c;
                next[static_cast<std::size_t> (i)] =
                    (t[static_cast<std::size_t> (2 * i)] + t[static_cast<std::size_t> (2 * i + 1)]) * c;
            }

            std::copy (next.begin(), next.end(), t.begin());
        }

        // From n = 4 upwards the loop ends with a = 4, so the other branch runs for n = 2 alone.
        // With { 1, 2, 3, 4 }, a0 is 3c and a1 is 7c, giving out[0] = 10c² = 5 and out[1] = -4c² =
        // -2.
        if (a == 4)
        {
            out[2] = c * (t[0] - t[1]);
            out[3] = c * (t[2] - t[3]);
            // The sums are scaled before they are combined. Factoring c² out would round
            // differently and break the exact comparison with haarForward.
            const float a0 = (t[0] + t[1]) * c, a1 = (t[2] + t[3]) * c;
            out[0] = (a0 + a1) * c;
            out[1] = (a0 - a1) * c;
        }
        else
        {
            out[0] = (t[0] + t[1]) * c;
            out[1] = (t[0] - t[1]) * c;
        }

        return out;
    }

    // Undoes the levels from the coarsest up: the first two coefficients give two values, then
    // each pass doubles the count l by joining l approximations with the l differences stored at
    // t[l..2l). The input t stays intact, because later passes still read it.
    std::vector<float> referenceHaarInverse (const std::vector<float>& t)
    {
        const float c = 0.70710677f;
        const int n = static_cast<int> (t.size());
        std::vector<float> values (t.size());
        values[0] = (t[0] + t[1]) * c;
        values[1] = (t[0] - t[1]) * c;

        for (int l = 2; 2 * l <= n; l *= 2)
        {
            // The copy is needed because the results overwrite their own source: i = 0 writes
            // values[1], which i = 1 still has to read as an approximation.
            const std::vector<float> approximations (values.begin(), values.begin() + l);

            for (int i = 0; i < l; ++i)
            {
                values[static_cast<std::size_t> (2 * i)] =
                    (approximations[static_cast<std::size_t> (i)] + t[static_cast<std::size_t> (l + i)]) * c;
                values[static_cast<std::size_t> (2 * i + 1)] =
                    (approximations[static_cast<std::size_t> (i)] - t[static_cast<std::size_t> (l + i)]) * c;
            }
        }

        return values;
    }
}

TEST (Goertzel, KnownBins)
{
    const std::vector<float> ones { 1, 1, 1, 1 }, cosine { 1, 0, -1, 0 }, ramp { 1, 2, 3, 4 };

    EXPECT_FLOAT_EQ (goertzel (ones.data(), 4, 0).re, 4.0f);
    EXPECT_NEAR (goertzel (ones.data(), 4, 0).im, 0.0f, 1e-6);
    EXPECT_NEAR (goertzel (ones.data(), 4, 1).re, 0.0f, 1e-6);
    EXPECT_NEAR (goertzel (ones.data(), 4, 1).im, 0.0f, 1e-6);
    EXPECT_NEAR (goertzel (cosine.data(), 4, 1).re, 2.0f, 1e-6);
    EXPECT_NEAR (goertzel (cosine.data(), 4, 1).im, 0.0f, 1e-6);

    // n = 4, k = 1 gives (x0 - x2, x3 - x1).
    EXPECT_NEAR (goertzel (ramp.data(), 4, 1).re, -2.0f, 1e-6);
    EXPECT_NEAR (goertzel (ramp.data(), 4, 1).im, 2.0f, 1e-6);

    const float single = 3.5f;
    EXPECT_FLOAT_EQ (goertzel (&single, 1, 0).re, 3.5f);

    // A null pointer goes with these counts, so the NaN answer has to come without reading a
    // sample.
    for (int n : { 0, -3 })
    {
        const auto empty = goertzel (static_cast<const float*> (nullptr), n, 1);
        EXPECT_TRUE (std::isnan (empty.re) && std::isnan (empty.im));
    }
}

TEST (Goertzel, AgreesWithTheDirectDftForAnyBinIncludingWrappedOnes)
{
    for (int n : { 2, 3, 5, 16, 37, 256, 1001 })
    {
        const auto x = plainValues<float> (n, 10u + static_cast<unsigned> (n));
        double scale = 0.0;

        for (float v : x)
            scale += std::fabs (v);

        // The bins reach past both ends of 0..n-1 because the DFT is periodic in k. For n = 5, k =
        // 7 must equal bin 2 and k = -1 must equal bin 4.
        for (int k : { 0, 1, 2, n / 3, n - 1, n, n + 2, -1, -n / 2 })
        {
            SCOPED_TRACE ("n = " + std::to_string (n) + ", k = " + std::to_string (k));
            const auto bin = goertzel (x.data(), n, k);
            // The C++ remainder keeps the sign of k, hence the added n: for k = -1 and n = 5 it
            // runs -1, 4, 4.
            const auto exact = exactBin (x, ((k % n) + n) % n);
            // Rounding error scales with the summed magnitudes, not with the bin, which may itself
            // be near zero. The tiny constant keeps the tolerance above zero even for all-zero
            // input.
            const double tolerance = scale * 1e-6 * std::sqrt (double (n)) + 1e-30;
            EXPECT_NEAR (bin.re, static_cast<double> (exact.real()), tolerance);
            EXPECT_NEAR (bin.im, static_cast<double> (exact.imag()), tolerance);
        }
    }
}

TEST (Haar, KnownCoefficients)
{
    std::vector<float> two { 1, 1 };
    haarForward (two.data(), 2);
    EXPECT_FLOAT_EQ (two[0], 1.4142135f);
    EXPECT_EQ (two[1], 0.0f);

    std::vector<float> four { 1, 2, 3, 4 };
    haarForward (four.data(), 4);
    EXPECT_FLOAT_EQ (four[0], 5.0f);
    EXPECT_FLOAT_EQ (four[1], -2.0f);
    EXPECT_FLOAT_EQ (four[2], -0.70710677f);
    EXPECT_FLOAT_EQ (four[3], -0.70710677f);
}

TEST (Haar, BothDirectionsFollowTheirLevelsBitForBitAndInvertEachOther)
{
    for (int n = 2; n <= 65536; n *= 2)
    {
        SCOPED_TRACE (n);
        const auto x = plainValues<float> (n, 90u + static_cast<unsigned> (n));
        auto coefficients = x;
        haarForward (coefficients.data(), n);
        const auto expected = referenceHaarForward (x);
        ASSERT_TRUE (sameArrays (coefficients.data(), expected.data(), n));

        // With c close to 1/√2 each level is orthonormal, so the sum of squares must survive the
        // transform. A wrong scale factor would show up here even if the inverse cancelled it.
        long double energyIn = 0, energyOut = 0;

        for (int i = 0; i < n; ++i)
        {
            energyIn += static_cast<long double> (x[static_cast<std::size_t> (i)]) * x[static_cast<std::size_t> (i)];
            energyOut += static_cast<long double> (coefficients[static_cast<std::size_t> (i)])
                         * coefficients[static_cast<std::size_t> (i)];
        }

        EXPECT_NEAR (static_cast<double> (energyOut / energyIn), 1.0, 1e-5);

        auto restored = coefficients;
        haarInverse (restored.data(), n);
        // The reference starts from the computed coefficients, not from x, so both inverses see
        // identical input and can be compared exactly.
        const auto expectedRestored = referenceHaarInverse (coefficients);
        ASSERT_TRUE (sameArrays (restored.data(), expectedRestored.data(), n));

        // The second term allows for rounding error that large samples spread into small
        // neighbours through the shared sums, which a purely relative bound would reject.
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR (restored[static_cast<std::size_t> (i)],
                         x[static_cast<std::size_t> (i)],
                         std::fabs (x[static_cast<std::size_t> (i)]) * 1e-5
                             + 1e-5 * std::sqrt (static_cast<double> (energyIn)));
    }
}

TEST (Haar, DoubleTransformsInvertEachOther)
{
    const auto x = plainValues<double> (512, 6u);
    auto y = x;
    haarForward (y.data(), 512);
    haarInverse (y.data(), 512);

    double largest = 0.0;

    for (double v : x)
        largest = std::max (largest, std::fabs (v));

    for (std::size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR (y[i], x[i], 1e-14 * largest);
}

// One is a power of two but still too short to hold a pair, so it belongs to the lengths that do
// nothing.
TEST (Haar, LengthsThatAreNotPowersOfTwoFromTwoUpDoNothing)
{
    for (int n : { -4, 0, 1, 3, 6, 12, 100 })
    {
        SCOPED_TRACE (n);
        // The extra element gives even the zero and negative lengths a real value that a stray
        // write could change.
        const auto x = plainValues<float> (std::max (n, 0) + 1, 2u);
        auto forward = x, inverse = x;
        haarForward (forward.data(), n);
        haarInverse (inverse.data(), n);
        EXPECT_EQ (forward, x);
        EXPECT_EQ (inverse, x);
    }
}
