#pragma once

#include <random>
#include <vector>

/** n samples of uniform noise in [−1, 1), the same for the same seed. */
inline std::vector<float> randomSignal (int n, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> value (-1.0f, 1.0f);
    std::vector<float> x (static_cast<size_t> (n));

    for (auto& v : x)
        v = value (rng);

    return x;
}
