#include "toolkit/transforms/FftComplex.h"
#include "bench/toolkit/FftwTraits.h"

#include <benchmark/benchmark.h>
#include <kiss_fft.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <vector>

/*  The toolkit's complex FFT against FFTW (ESTIMATE and MEASURE plans, planning excluded),
    KissFFT and JUCE's own FFT (built without FFTW, so its fallback engine), 64 to 65536 points,
    and the toolkit on each of its instruction paths (portable, SSE2, AVX2).

    BM_ComplexRatio runs the toolkit, FFTW's MEASURE plan and (float only) KissFFT side by side:
    every iteration times a batch of each in turn, and the counters give each one's fastest
    batch per transform (toolkit_ns, fftw_ns, kiss_ns) and the toolkit's time over the others'
    (vs_fftw, vs_kiss). Alternating the contenders within one run keeps a busy machine's drift
    out of the ratios; pin the process to one core for steady figures.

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
            fftComplex (2 * points, -1, work.data());
            benchmark::ClobberMemory();
        }

        setFlopCounter (state, points);
    }

    /** The toolkit on one instruction path; a path this processor cannot run is skipped. */
    template <typename T, toolkit_detail::FftInstructions path>
    void BM_ToolkitComplexOnPath (benchmark::State& state)
    {
        if (! toolkit_detail::fftCanRun (path))
            return state.SkipWithError ("this processor cannot run the path");

        const int points = (int) state.range (0);
        const auto input = benchSignal<T> (2 * (size_t) points);
        auto work = input;

        for (auto _ : state)
        {
            std::memcpy (work.data(), input.data(), input.size() * sizeof (T));
            toolkit_detail::fftComplexWith (path, 2 * points, -1, work.data());
            benchmark::ClobberMemory();
        }

        setFlopCounter (state, points);
    }

    /** The fastest of the batches timed so far, per transform, in nanoseconds. */
    struct FastestBatch
    {
        double nanoseconds = std::numeric_limits<double>::infinity();

        template <typename Transform>
        void time (int transforms, Transform&& transform)
        {
            const auto start = std::chrono::steady_clock::now();

            for (int i = 0; i < transforms; ++i)
            {
                transform();
                benchmark::ClobberMemory();
            }

            const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
            nanoseconds = std::min (nanoseconds, elapsed.count() / transforms);
        }
    };

    /** KissFFT where the element type has it (float), nothing otherwise. */
    template <typename T>
    struct KissContender
    {
        explicit KissContender (int) {}
        bool exists() const { return false; }
        void run (const T*) {}
    };

    template <>
    struct KissContender<float>
    {
        explicit KissContender (int points)
            : config (kiss_fft_alloc (points, 0, nullptr, nullptr)), work (2 * (size_t) points), output (work.size())
        {
        }
        ~KissContender() { kiss_fft_free (config); }
        KissContender (const KissContender&) = delete;
        KissContender& operator= (const KissContender&) = delete;

        bool exists() const { return true; }

        void run (const float* input)
        {
            std::memcpy (work.data(), input, work.size() * sizeof (float));
            kiss_fft (config,
                      reinterpret_cast<const kiss_fft_cpx*> (work.data()),
                      reinterpret_cast<kiss_fft_cpx*> (output.data()));
        }

        kiss_fft_cfg config;
        std::vector<float> work, output;
    };

    template <typename T>
    void BM_ComplexRatio (benchmark::State& state)
    {
        const int points = (int) state.range (0);
        const auto input = benchSignal<T> (2 * (size_t) points);
        const auto bytes = input.size() * sizeof (T);

        auto work = input;
        FftwBuffer<T> fftwWork (input.size());
        const auto plan = Fftw<T>::planComplex (points, fftwWork.data, FFTW_MEASURE);
        KissContender<T> kiss (points);

        // Batches of about 20 microseconds of the toolkit at its current speed.
        const int transforms = std::max (1, 4000000 / (points * (int) std::log2 ((double) points) * 5));
        FastestBatch toolkit, fftw, kissFft;

        for (auto _ : state)
        {
            toolkit.time (transforms, [&] {
                std::memcpy (work.data(), input.data(), bytes);
                fftComplex (2 * points, -1, work.data());
            });
            fftw.time (transforms, [&] {
                std::memcpy (fftwWork.data, input.data(), bytes);
                Fftw<T>::execute (plan);
            });

            if (kiss.exists())
                kissFft.time (transforms, [&] { kiss.run (input.data()); });
        }

        Fftw<T>::destroy (plan);

        state.counters["toolkit_ns"] = toolkit.nanoseconds;
        state.counters["fftw_ns"] = fftw.nanoseconds;
        state.counters["vs_fftw"] = toolkit.nanoseconds / fftw.nanoseconds;

        if (kiss.exists())
        {
            state.counters["kiss_ns"] = kissFft.nanoseconds;
            state.counters["vs_kiss"] = toolkit.nanoseconds / kissFft.nanoseconds;
        }

        state.SetLabel (std::to_string (points) + " points, "
                        + (toolkit_detail::fftCanRun (toolkit_detail::FftInstructions::avx2) ? "AVX2" : "SSE2"));
    }

    template <typename T, unsigned flags>
    void BM_FftwComplex (benchmark::State& state)
    {
        const int points = (int) state.range (0);
        const auto input = benchSignal<T> (2 * (size_t) points);
        FftwBuffer<T> work (input.size());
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

    template <typename T>
    void BM_FftwComplexEstimate (benchmark::State& state)
    {
        BM_FftwComplex<T, FFTW_ESTIMATE> (state);
    }
    template <typename T>
    void BM_FftwComplexMeasure (benchmark::State& state)
    {
        BM_FftwComplex<T, FFTW_MEASURE> (state);
    }

    void BM_KissFftFloat (benchmark::State& state)
    {
        const int points = (int) state.range (0);
        const auto input = benchSignal<float> (2 * (size_t) points);
        std::vector<float> work (input.size()), output (input.size());
        auto config = kiss_fft_alloc (points, 0, nullptr, nullptr);

        for (auto _ : state)
        {
            std::memcpy (work.data(), input.data(), input.size() * sizeof (float));
            kiss_fft (config,
                      reinterpret_cast<const kiss_fft_cpx*> (work.data()),
                      reinterpret_cast<kiss_fft_cpx*> (output.data()));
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
        juce::dsp::FFT fft ((int) std::lround (std::log2 ((double) points)));

        for (auto _ : state)
        {
            std::memcpy (work.data(), input.data(), input.size() * sizeof (float));
            fft.perform (reinterpret_cast<const juce::dsp::Complex<float>*> (work.data()),
                         reinterpret_cast<juce::dsp::Complex<float>*> (output.data()),
                         false);
            benchmark::ClobberMemory();
        }

        setFlopCounter (state, points);
    }
}

#define TARVEX_FFT_SIZES RangeMultiplier (2)->Range (64, 65536)

using toolkit_detail::FftInstructions;

BENCHMARK (BM_ComplexRatio<float>)->RangeMultiplier (4)->Range (64, 65536)->Iterations (30);
BENCHMARK (BM_ComplexRatio<double>)->RangeMultiplier (4)->Range (64, 65536)->Iterations (30);
BENCHMARK (BM_ToolkitComplex<float>)->TARVEX_FFT_SIZES;
BENCHMARK (BM_ToolkitComplexOnPath<float, FftInstructions::avx2>)->TARVEX_FFT_SIZES;
BENCHMARK (BM_ToolkitComplexOnPath<float, FftInstructions::sse2>)->TARVEX_FFT_SIZES;
BENCHMARK (BM_ToolkitComplexOnPath<float, FftInstructions::portable>)->TARVEX_FFT_SIZES;
BENCHMARK (BM_FftwComplexEstimate<float>)->TARVEX_FFT_SIZES;
BENCHMARK (BM_FftwComplexMeasure<float>)->TARVEX_FFT_SIZES;
BENCHMARK (BM_KissFftFloat)->TARVEX_FFT_SIZES;
BENCHMARK (BM_JuceFallbackFloat)->TARVEX_FFT_SIZES;
BENCHMARK (BM_ToolkitComplex<double>)->TARVEX_FFT_SIZES;
BENCHMARK (BM_ToolkitComplexOnPath<double, FftInstructions::avx2>)->TARVEX_FFT_SIZES;
BENCHMARK (BM_ToolkitComplexOnPath<double, FftInstructions::sse2>)->TARVEX_FFT_SIZES;
BENCHMARK (BM_FftwComplexEstimate<double>)->TARVEX_FFT_SIZES;
BENCHMARK (BM_FftwComplexMeasure<double>)->TARVEX_FFT_SIZES;
