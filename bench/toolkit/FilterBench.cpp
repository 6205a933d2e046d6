// The toolkit's block filters side by side with JUCE's IIR and FIR filters, per sample.

#include "toolkit/filters/BlockFilters.h"
#include "toolkit/filters/DigitalFilterDesign.h"
#include "toolkit/filters/RecursiveSections.h"

#include <juce_dsp/juce_dsp.h>

#include <benchmark/benchmark.h>

#include "bench/toolkit/BenchSignals.h"

#include <random>
#include <vector>

namespace
{
    using bench_signals::noise;

    // Counts samples rather than blocks, so rates compare across block sizes: 1000 iterations of a
    // 64-sample block report 64000 items.
    void perSample (benchmark::State& state, int block) { state.SetItemsProcessed (state.iterations() * block); }

    void BM_iirFilterBiquad (benchmark::State& state)
    {
        const int block = static_cast<int> (state.range (0));
        auto x = noise (block);
        // s lives outside the timed loop, so it is zeroed once and not again for each block.
        double a[3], b[3], s[2] { 0.0, 0.0 };
        // 1000 / 48000, about 0.0208, is the ratio of the frequency and sample rate that
        // BM_juceIirBiquad passes. 0.70710677 is 1/√2, the Q that JUCE's makeLowPass uses when
        // none is given, as there.
        iirDesignBiquad (a, b, 1000.0f / 48000.0f, 0.70710677f, FilterType::LowPass, 0.0f);

        for (auto _ : state)
        {
            iirFilterBiquad (x.data(), block, a, b, s);
            benchmark::DoNotOptimize (x.data());
        }

        perSample (state, block);
    }

    // Runs a JUCE processor over one block of noise per iteration.
    template <typename Filter>
    void runJuce (benchmark::State& state, Filter& filter, int block)
    {
        auto x = noise (block);
        // JUCE filters need the sample rate, largest block and channel count before the first
        // process call. Doing this here keeps the set-up out of the timing.
        filter.prepare ({ 48000.0, static_cast<juce::uint32> (block), 1 });
        float* channels[] { x.data() };

        for (auto _ : state)
        {
            // AudioBlock is only a view over the channel pointers, so building one per iteration
            // copies no samples.
            juce::dsp::AudioBlock<float> audio (channels, 1, static_cast<size_t> (block));
            filter.process (juce::dsp::ProcessContextReplacing<float> (audio));
            benchmark::DoNotOptimize (x.data());
        }

        perSample (state, block);
    }

    // Shared by both JUCE IIR benchmarks. The coefficients are reference counted and the filter
    // holds its own reference, so they last as long as it does.
    void runJuceIir (benchmark::State& state, juce::dsp::IIR::Coefficients<float>::Ptr coefficients)
    {
        juce::dsp::IIR::Filter<float> filter (coefficients);
        runJuce (state, filter, static_cast<int> (state.range (0)));
    }

    void BM_juceIirBiquad (benchmark::State& state)
    {
        runJuceIir (state, juce::dsp::IIR::Coefficients<float>::makeLowPass (48000.0, 1000.0f));
    }

    void BM_iirFilterFirstOrder (benchmark::State& state)
    {
        const int block = static_cast<int> (state.range (0));
        auto x = noise (block);
        // A first-order section has a single state value, hence a plain float passed by address
        // instead of an array.
        float a[2], b[2], s = 0.0f;
        iirDesignFirstOrder (a, b, 1000.0f / 48000.0f, FilterType::LowPass, 0.0f);

        for (auto _ : state)
        {
            iirFilterFirstOrder (x.data(), block, a, b, &s);
            benchmark::DoNotOptimize (x.data());
        }

        perSample (state, block);
    }

    void BM_juceIirFirstOrder (benchmark::State& state)
    {
        runJuceIir (state, juce::dsp::IIR::Coefficients<float>::makeFirstOrderLowPass (48000.0, 1000.0f));
    }

    void BM_iirFilterAllPole (benchmark::State& state)
    {
        const int order = static_cast<int> (state.range (0)), block = static_cast<int> (state.range (1));
        auto x = noise (block);
        // A stable denominator: (1 − 0.5 z⁻¹)^order expanded.
        std::vector<double> a (static_cast<size_t> (order) + 1, 0.0), s (static_cast<size_t> (order), 0.0);
        // Start from the polynomial 1; each pass of the loop below multiplies it by one more
        // factor.
        a[0] = 1.0;

        // j runs downwards so that a[j - 1] still holds its value from the previous pass. For
        // order 2 the coefficients go from 1, 0, 0 to 1, -0.5, 0 and then to 1, -1, 0.25. All
        // poles sit at 0.5, inside the unit circle.
        for (int k = 0; k < order; ++k)
            for (int j = k + 1; j >= 1; --j)
                a[static_cast<size_t> (j)] -= 0.5 * a[static_cast<size_t> (j) - 1];

        for (auto _ : state)
        {
            iirFilterAllPole (x.data(), block, a.data(), order, s.data());
            benchmark::DoNotOptimize (x.data());
        }

        perSample (state, block);
    }

    void BM_firFilter (benchmark::State& state)
    {
        const int order = static_cast<int> (state.range (0)), block = static_cast<int> (state.range (1));
        auto x = noise (block);
        const auto c = noise (order); // order taps, as JUCE's filter below
        // With order taps, each output needs order - 1 earlier samples: 16 taps take 15 history
        // values, and the call below passes 15 as well.
        std::vector<float> history (static_cast<size_t> (order - 1), 0.0f);

        for (auto _ : state)
        {
            firFilter (x.data(), block, c.data(), order - 1, history.data());
            benchmark::DoNotOptimize (x.data());
        }

        perSample (state, block);
    }

    void BM_juceFir (benchmark::State& state)
    {
        const int order = static_cast<int> (state.range (0)), block = static_cast<int> (state.range (1));
        const auto c = noise (order);
        // The raw new is not a leak: the filter takes the coefficients into a reference-counted
        // pointer, which deletes them.
        juce::dsp::FIR::Filter<float> filter (
            new juce::dsp::FIR::Coefficients<float> (c.data(), static_cast<size_t> (order)));
        runJuce (state, filter, block);
    }
}

BENCHMARK (BM_iirFilterBiquad)->Arg (64)->Arg (512);
BENCHMARK (BM_juceIirBiquad)->Arg (64)->Arg (512);
BENCHMARK (BM_iirFilterFirstOrder)->Arg (64)->Arg (512);
BENCHMARK (BM_juceIirFirstOrder)->Arg (64)->Arg (512);
BENCHMARK (BM_iirFilterAllPole)->ArgsProduct ({ { 10, 32 }, { 64, 512 } });
// The two FIR benchmarks must keep the same argument lists, so that each of the six tap and block
// pairs has a counterpart.
BENCHMARK (BM_firFilter)->ArgsProduct ({ { 16, 64, 256 }, { 64, 512 } });
BENCHMARK (BM_juceFir)->ArgsProduct ({ { 16, 64, 256 }, { 64, 512 } });
