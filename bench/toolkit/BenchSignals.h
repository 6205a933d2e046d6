#pragma once

#include <random>
#include <vector>

namespace bench_signals
{
    /** n uniform samples in [-1, 1), the same for the same seed on every run. */
    inline std::vector<float> noise (int n, unsigned seed = 1)
    {
        std::mt19937 rng (seed);
        std::uniform_real_distribution<float> value (-1.0f, 1.0f);
        std::vector<float> x (static_cast<size_t> (n));

        for (auto& v : x)
            v = value (rng);

        return x;
    }
}
