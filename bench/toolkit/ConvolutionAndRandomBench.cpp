// The toolkit's direct and FFT convolution (to find where the transform starts to pay), and its
// random fills and fast logarithm beside std::minstd_rand, juce::Random and the C library's logf.

#include "toolkit/vector/Convolution.h"
#include "toolkit/vector/RandomFills.h"

#include "bench/toolkit/BenchSignals.h"

#include <juce_core/juce_core.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
    constexpr int signalLength = 4096;

    // Times the direct form. The work grows with the kernel length m, which is the benchmark's
    // argument.
    void BM_convolve (benchmark::State& state)
    {
        const int m = static_cast<int> (state.range (0));
        const auto signal = bench_signals::noise (signalLength, 1), kernel = bench_signals::noise (m, 2);
        // A full convolution of n and m samples has n + m - 1 outputs, for example 4096 + 8 - 1 =
        // 4103.
        std::vector<float> values (static_cast<size_t> (signalLength + m - 1));

        for (auto _ : state)
        {
            // The signal is convolved in place, so it has to be restored before every pass; the
            // copy is timed as well.
            std::copy (signal.begin(), signal.end(), values.begin());
            convolve (values.data(), kernel.data(), signalLength, m);
            benchmark::DoNotOptimize (values.data());
        }

        state.SetItemsProcessed (state.iterations() * signalLength);
    }

    void BM_convolveFft (benchmark::State& state)
    {
        const int m = static_cast<int> (state.range (0));
        // The sums run from 4104 to 6144 for the registered kernels, and the next power of two is
        // 8192 for all of them, so the transform size does not change with m.
        const int size = nextPowerOfTwo (signalLength + m);
        const auto signal = bench_signals::noise (signalLength, 1), kernel = bench_signals::noise (m, 2);
        std::vector<float> values (static_cast<size_t> (size)), work (static_cast<size_t> (size));

        for (auto _ : state)
        {
            std::copy (signal.begin(), signal.end(), values.begin());
            // The kernel goes into a writable work buffer and is copied again for each pass, a
            // small cost the direct form does not have.
            std::copy (kernel.begin(), kernel.end(), work.begin());
            convolveFft (values.data(), work.data(), signalLength, m);
            benchmark::DoNotOptimize (values.data());
        }

        // Counts signal samples, not outputs, in both convolution benchmarks, so their rates
        // compare directly at each m.
        state.SetItemsProcessed (state.iterations() * signalLength);
    }

    BENCHMARK (BM_convolve)->RangeMultiplier (2)->Range (8, 2048);
    // The same nine kernel lengths as the direct form, so the crossover can be read from matching
    // rows.
    BENCHMARK (BM_convolveFft)->RangeMultiplier (2)->Range (8, 2048);

    //==============================================================================
    template <typename Fill>
    void runFill (benchmark::State& state, Fill&& fill)
    {
        // The buffer is allocated once and reused, so a fill sees the values its previous call
        // left. A fill that reads its input must therefore write it first.
        std::vector<float> values (static_cast<size_t> (state.range (0)));

        for (auto _ : state)
        {
            fill (values.data(), static_cast<int> (values.size()));
            benchmark::DoNotOptimize (values.data());
        }

        // Reported per value, so rates at different buffer lengths can be compared.
        state.SetItemsProcessed (state.iterations() * state.range (0));
    }

    void BM_randomUniform (benchmark::State& state) { runFill (state, randomUniform); }
    void BM_randomGaussian12 (benchmark::State& state)
    {
        // The lambda supplies the third argument, because runFill calls its fill with only a
        // pointer and a count.
        runFill (state, [] (float* v, int n) { randomGaussian (v, n, 12); });
    }
    void BM_randomExponential (benchmark::State& state) { runFill (state, randomExponential); }
    void BM_randomCauchy (benchmark::State& state) { runFill (state, randomCauchy); }

    void BM_minstdUniform (benchmark::State& state)
    {
        // The generator lives outside the fill and is captured by reference, so its sequence
        // continues from pass to pass and seeding is not timed.
        std::minstd_rand generator (1);
        std::uniform_real_distribution<float> value (-1.0f, 1.0f);
        runFill (state, [&] (float* v, int n) {
            for (int i = 0; i < n; ++i)
                v[i] = value (generator);
        });
    }

    void BM_minstdNormal (benchmark::State& state)
    {
        std::minstd_rand generator (1);
        // Defaults to mean 0 and deviation 1. A normal distribution may keep a spare value between
        // calls, so it too has to outlive a single fill.
        std::normal_distribution<float> value;
        runFill (state, [&] (float* v, int n) {
            for (int i = 0; i < n; ++i)
                v[i] = value (generator);
        });
    }

    void BM_juceRandomUniform (benchmark::State& state)
    {
        juce::Random random (1);
        runFill (state, [&] (float* v, int n) {
            // nextFloat gives values in [0, 1), mapped here to [-1, 1): 0.25 becomes -0.5.
            for (int i = 0; i < n; ++i)
                v[i] = random.nextFloat() * 2.0f - 1.0f;
        });
    }

    void BM_vectorLogFast (benchmark::State& state)
    {
        const auto input = bench_signals::noise (static_cast<int> (state.range (0)), 3);
        // The input is rebuilt in each pass, because the logarithm works in place and would
        // otherwise be fed its own negative results. Taking the magnitude and adding 0.01 keeps
        // every value positive: -0.5 becomes 0.51.
        runFill (state, [&] (float* v, int n) {
            for (int i = 0; i < n; ++i)
                v[i] = std::fabs (input[static_cast<size_t> (i)]) + 0.01f;

            vectorLogFast (v, n);
        });
    }

    void BM_logf (benchmark::State& state)
    {
        const auto input = bench_signals::noise (static_cast<int> (state.range (0)), 3);
        // The refill is the same as in BM_vectorLogFast, so the difference between the two figures
        // comes from the logarithm.
        runFill (state, [&] (float* v, int n) {
            for (int i = 0; i < n; ++i)
                v[i] = std::fabs (input[static_cast<size_t> (i)]) + 0.01f;

            for (int i = 0; i < n; ++i)
                v[i] = ::logf (v[i]);
        });
    }

    // Length 1 mostly shows the cost of a call, and 4096 the steady rate per value.
    BENCHMARK (BM_randomUniform)->Arg (1)->Arg (64)->Arg (4096);
    BENCHMARK (BM_randomGaussian12)->Arg (1)->Arg (64)->Arg (4096);
    BENCHMARK (BM_randomExponential)->Arg (1)->Arg (64)->Arg (4096);
    BENCHMARK (BM_randomCauchy)->Arg (1)->Arg (64)->Arg (4096);
    BENCHMARK (BM_minstdUniform)->Arg (1)->Arg (64)->Arg (4096);
    BENCHMARK (BM_minstdNormal)->Arg (1)->Arg (64)->Arg (4096);
    BENCHMARK (BM_juceRandomUniform)->Arg (1)->Arg (64)->Arg (4096);
    BENCHMARK (BM_vectorLogFast)->Arg (1)->Arg (64)->Arg (4096);
    BENCHMARK (BM_logf)->Arg (1)->Arg (64)->Arg (4096);
}
