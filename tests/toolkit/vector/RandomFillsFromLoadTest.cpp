#include "toolkit/vector/RandomFills.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

// The random fills' generators are process-wide and start at seed 1 when the library loads, so
// their sequences from load can only be checked in a process of their own, before anything else
// draws from them. This executable holds one test; keep it that way.

namespace
{
    constexpr std::uint32_t multiplier = 663608941u;

    /** The generators written out once more: seed ← seed·663608941 mod 2^32, then the new seed. */
    struct Model
    {
        std::uint32_t seed = 1;

        std::uint32_t next() { return seed *= multiplier; }

        float uniform()
        {
            const std::uint32_t bits = (next() >> 9) | 0x40000000u;
            float f;
            std::memcpy (&f, &bits, sizeof (f));
            return f - 3.0f;
        }

        float gaussian (int terms)
        {
            std::int64_t sum = 0;

            for (int k = 0; k < terms; ++k)
                sum += next() >> 9;

            const float scale = std::sqrt (3.0f / static_cast<float> (terms)) * std::ldexp (1.0f, -22);
            return static_cast<float> (sum - (static_cast<std::int64_t> (terms) << 22)) * scale;
        }
    };

    std::vector<float> fill (void (*generator) (float*, int), int n)
    {
        std::vector<float> v (static_cast<size_t> (n));
        generator (v.data(), n);
        return v;
    }
}

TEST (RandomFromLoad, SequencesStartAtSeedOneAndContinueAcrossCallsAndThreads)
{
    Model uniform, gaussian;

    // The first uniform value comes from seed 663608941.
    const auto first = fill (randomUniform, 1);
    EXPECT_FLOAT_EQ (first[0], -0.69098306f);
    EXPECT_EQ (first[0], uniform.uniform());

    // Calls continue the sequence: n = 1 twice equals the next two of one stream; odd and even
    // counts (the fill draws two values per step) are seamless.
    for (int n : { 1, 1, 2, 7, 64, 3 })
        for (float v : fill (randomUniform, n))
            ASSERT_EQ (v, uniform.uniform());

    // The exponential and Cauchy fills draw from the same uniform generator.
    for (float v : fill (randomExponential, 9))
    {
        const float u = uniform.uniform() * 0.5f + 0.5f;
        ASSERT_NEAR (v, -std::log (u), 2.0e-6);
    }

    for (float v : fill (randomCauchy, 9))
        ASSERT_NEAR (v, std::tan (3.14159265358979 * uniform.uniform() / 2.0), 1.0e-3 * std::max (1.0f, std::fabs (v)));

    // The Gaussian generator has its own seed, also 1 at load; terms above 255 are clamped.
    std::vector<float> g (1);
    randomGaussian (g.data(), 1, 1);
    EXPECT_NEAR (g[0], -1.1968f, 1.0e-4f);
    EXPECT_EQ (g[0], gaussian.gaussian (1));

    for (int terms : { 12, 3, 4, 5, 255, 1000 })
    {
        std::vector<float> values (5);
        randomGaussian (values.data(), 5, terms);

        for (float v : values)
            ASSERT_EQ (v, gaussian.gaussian (std::min (terms, 255))) << "terms = " << terms;
    }

    // Non-positive terms and counts leave the seeds where they were.
    randomGaussian (g.data(), 1, 0);
    randomGaussian (g.data(), 0, 12);
    randomUniform (g.data(), 0);
    randomGaussian (g.data(), 1, 2);
    EXPECT_EQ (g[0], gaussian.gaussian (2));
    EXPECT_EQ (fill (randomUniform, 1)[0], uniform.uniform());

    // Fills from several threads receive disjoint consecutive stretches of the sequence.
    constexpr int threads = 4, fillsPerThread = 200, length = 37;
    std::vector<std::vector<std::vector<float>>> blocks (threads);
    std::vector<std::thread> workers;

    for (int t = 0; t < threads; ++t)
        workers.emplace_back ([&blocks, t] {
            for (int i = 0; i < fillsPerThread; ++i)
                blocks[static_cast<size_t> (t)].push_back (fill (randomUniform, length));
        });

    for (auto& w : workers)
        w.join();

    std::vector<std::vector<float>> expected;
    for (int b = 0; b < threads * fillsPerThread; ++b)
    {
        expected.emplace_back();
        for (int i = 0; i < length; ++i)
            expected.back().push_back (uniform.uniform());
    }

    std::vector<std::vector<float>> received;
    for (auto& perThread : blocks)
        received.insert (received.end(), perThread.begin(), perThread.end());

    std::sort (expected.begin(), expected.end());
    std::sort (received.begin(), received.end());
    EXPECT_TRUE (received == expected);
}
