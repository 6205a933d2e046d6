/*
 * Times complex FFT engines on equal terms. Each benchmark builds its input, buffers and plan or
 * configuration before the loop, then copies and transforms once per iteration, and finally hands
 * its size to a shared helper that adds the throughput counter and label. Samples are stored as
 * interleaved real and imaginary values, so N points take 2N numbers.
 */
#include "dsp_toolkit/transforms/FftComplex.h"
#include "bench/dsp_toolkit/FftwTraits.h"

#include <benchmark/benchmark.h>
#include <kiss_fft.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

/*  The toolkit's complex FFT against FFTW (ESTIMATE and MEASURE plans, planning excluded),
    KissFFT and JUCE's own FFT (built without FFTW, so its fallback engine), 64 to 8192 points.

    Every contender transforms the same input in each iteration: the input is copied into the
    working buffer first (the engines work in place and do not scale, so repeated transforms of
    one buffer would overflow). The copy is the same for all and is included in every figure.
    "mflops" is 5·N·log2(N) per transform over the time, the customary figure of merit.
*/
namespace
{
    void setFlopCounter (benchmark::State& state, int points)
    {
        const double flops = 5.0 * points * std::log2 ((double) points);
        // The counter holds the work of one iteration; kIsIterationInvariantRate multiplies it by
        // the iteration count and divides by the elapsed time. For 1024 points that is 5 * 1024 *
        // 10 = 51200 operations, or 0.0512 million, so 10 microseconds per transform reads as
        // 5120.
        state.counters["mflops"] = benchmark::Counter (flops * 1.0e-6, benchmark::Counter::kIsIterationInvariantRate);
        state.SetLabel (std::to_string (points) + " points");
    }

    template <typename T>
    void BM_ToolkitComplex (benchmark::State& state)
    {
        const int points = (int) state.range (0);
        const auto input = benchSignal<T> (2 * (size_t) points);
        auto work = input;

        for (auto _ : state)
        {
            std::memcpy (work.data(), input.data(), input.size() * sizeof (T));
            // The length passed is the count of real numbers, not of points: 128 for a 64-point
            // transform.
            fftComplex (2 * points, -1, work.data());
            // Makes the compiler treat memory as read here, so it cannot drop the transform's
            // writes as unused.
            benchmark::ClobberMemory();
        }

        setFlopCounter (state, points);
    }

    // Calls the portable routine directly, so its figure can be set beside that of fftComplex at
    // the same size.
    void BM_ToolkitComplexPortable (benchmark::State& state)
    {
        const int points = (int) state.range (0);
        const auto input = benchSignal<float> (2 * (size_t) points);
        auto work = input;

        for (auto _ : state)
        {
            std::memcpy (work.data(), input.data(), input.size() * sizeof (float));
            toolkit_detail::fftComplexPortable (2 * points, -1, work.data());
            benchmark::ClobberMemory();
        }

        setFlopCounter (state, points);
    }

    template <typename T, unsigned flags>
    void BM_FftwComplex (benchmark::State& state)
    {
        const int points = (int) state.range (0);
        const auto input = benchSignal<T> (2 * (size_t) points);
        FftwBuffer<T> work (input.size());
        // Planning with FFTW_MEASURE overwrites the buffer, which does no harm because the loop
        // refills it before each execute. The plan is tied to this buffer, so work must outlive
        // it.
        const auto plan = Fftw<T>::planComplex (points, work.data, flags);

        for (auto _ : state)
        {
            std::memcpy (work.data, input.data(), input.size() * sizeof (T));
            Fftw<T>::execute (plan);
            benchmark::ClobberMemory();
        }

        Fftw<T>::destroy (plan);
        setFlopCounter (state, points);
    }

    // These wrappers fix the planner flag, so a registration names just the sample type and the
    // reported name shows the planning mode.
    template <typename T> void BM_FftwComplexEstimate (benchmark::State& state) { BM_FftwComplex<T, FFTW_ESTIMATE> (state); }
    template <typename T> void BM_FftwComplexMeasure (benchmark::State& state)  { BM_FftwComplex<T, FFTW_MEASURE> (state); }

    void BM_KissFftFloat (benchmark::State& state)
    {
        const int points = (int) state.range (0);
        const auto input = benchSignal<float> (2 * (size_t) points);
        std::vector<float> work (input.size()), output (input.size());
        // The 0 selects the forward transform. With null memory arguments KissFFT allocates the
        // configuration itself, hence the kiss_fft_free after the loop.
        auto config = kiss_fft_alloc (points, 0, nullptr, nullptr);

        for (auto _ : state)
        {
            std::memcpy (work.data(), input.data(), input.size() * sizeof (float));
            // The casts rely on kiss_fft_cpx being a pair of floats, matching the interleaved
            // layout.
            kiss_fft (config, reinterpret_cast<const kiss_fft_cpx*> (work.data()), reinterpret_cast<kiss_fft_cpx*> (output.data()));
            benchmark::ClobberMemory();
        }

        kiss_fft_free (config);
        setFlopCounter (state, points);
    }

    void BM_JuceFallbackFloat (benchmark::State& state)
    {
        const int points = (int) state.range (0);
        const auto input = benchSignal<float> (2 * (size_t) points);
        std::vector<float> work (input.size()), output (input.size());
        // JUCE takes the order, not the length: 8192 points give 13. Rounding keeps a slightly low
        // logarithm from truncating to the order below, and sizes must be powers of two.
        juce::dsp::FFT fft ((int) std::lround (std::log2 ((double) points)));

        for (auto _ : state)
        {
            std::memcpy (work.data(), input.data(), input.size() * sizeof (float));
            fft.perform (reinterpret_cast<const juce::dsp::Complex<float>*> (work.data()),
                         reinterpret_cast<juce::dsp::Complex<float>*> (output.data()), false);
            benchmark::ClobberMemory();
        }

        setFlopCounter (state, points);
    }
}

// RangeMultiplier has to precede Range, which uses it to pick the sizes: 64, 128, 256 and so on to
// 8192.
#define TARVEX_FFT_SIZES RangeMultiplier (2)->Range (64, 8192)

BENCHMARK (BM_ToolkitComplex<float>)->TARVEX_FFT_SIZES;
BENCHMARK (BM_ToolkitComplexPortable)->TARVEX_FFT_SIZES;
BENCHMARK (BM_FftwComplexEstimate<float>)->TARVEX_FFT_SIZES;
BENCHMARK (BM_FftwComplexMeasure<float>)->TARVEX_FFT_SIZES;
BENCHMARK (BM_KissFftFloat)->TARVEX_FFT_SIZES;
BENCHMARK (BM_JuceFallbackFloat)->TARVEX_FFT_SIZES;
// Double precision covers the toolkit and FFTW; the KissFFT and JUCE benchmarks above are written
// for float.
BENCHMARK (BM_ToolkitComplex<double>)->TARVEX_FFT_SIZES;
BENCHMARK (BM_FftwComplexEstimate<double>)->TARVEX_FFT_SIZES;
BENCHMARK (BM_FftwComplexMeasure<double>)->TARVEX_FFT_SIZES;
