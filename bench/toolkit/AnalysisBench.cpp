// The analysis routines per frame, each also as a multiple of real time: the counter xRealtime says
// how many times the routine fits into the budget of one 512-sample hop at 48 kHz.

#include "toolkit/analysis/Cepstrum.h"
#include "toolkit/analysis/LineSpectralFrequencies.h"
#include "toolkit/analysis/LinearPrediction.h"
#include "toolkit/analysis/PitchEstimation.h"
#include "toolkit/analysis/SpectralPeaks.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
    // One hop lasts about 10.67 ms.
    constexpr double hopSeconds = 512.0 / 48000.0;

    // Called after the timing loop, when the iteration count is final. The rate flag divides the
    // value by the measured time: 1000 iterations stand for 10.67 s of audio, and if they took 10
    // ms the counter shows about 1067.
    void perFrame (benchmark::State& state)
    {
        state.counters["xRealtime"] =
            benchmark::Counter (static_cast<double> (state.iterations()) * hopSeconds, benchmark::Counter::kIsRate);
    }

    /** A voiced-sounding frame: a 180 Hz tone at 48 kHz with harmonics, plus a little noise. */
    std::vector<float> voicedFrame (int n)
    {
        // The fixed seed gives the same frame on every run, so timings are taken on equal input.
        std::mt19937 rng (1);
        std::uniform_real_distribution<float> noise (-0.01f, 0.01f);
        std::vector<float> x (static_cast<size_t> (n));

        for (int i = 0; i < n; ++i)
        {
            // Eight harmonics at 180 to 1440 Hz with amplitudes 1/h. One period is about 267
            // samples, so a 1024-sample frame holds nearly four. The sum can pass 1, as nothing
            // normalises it.
            double v = 0.0;
            for (int h = 1; h <= 8; ++h)
                v += std::sin (2.0 * M_PI * h * 180.0 / 48000.0 * i) / h;
            x[static_cast<size_t> (i)] = static_cast<float> (v) + noise (rng);
        }

        return x;
    }

    /** The autocorrelation of a voiced frame up to lag p. */
    std::vector<float> autocorrelation (int p)
    {
        // The frame length is fixed, whatever the order p, and lag l sums 1024 - l products.
        const auto x = voicedFrame (1024);
        std::vector<float> r;

        // The result has p + 1 values, lag 0 included, which is what a predictor of order p needs.
        for (int l = 0; l <= p; ++l)
        {
            double sum = 0.0;
            for (size_t t = static_cast<size_t> (l); t < x.size(); ++t)
                sum += static_cast<double> (x[t]) * x[t - static_cast<size_t> (l)];
            // The weight falls from 1 at lag 0 to 0.999 at lag p; for p = 12 and l = 6 it is 1 -
            // 0.001 * 36 / 144 = 0.99975. The leading 1e-3 makes the division a floating-point
            // one. p must be at least 1, since p = 0 would divide zero by zero.
            r.push_back (static_cast<float> (sum * (1.0 - 1e-3 * l * l / (p * p)))); // a light lag window
        }

        return r;
    }

    void BM_pitchEstimate (benchmark::State& state)
    {
        const int n = static_cast<int> (state.range (0)), mode = static_cast<int> (state.range (1));
        const auto x = voicedFrame (n);

        for (auto _ : state)
            benchmark::DoNotOptimize (pitchEstimate (x.data(), n, mode));

        perFrame (state);
    }
    // Two frame lengths times four modes give eight runs.
    BENCHMARK (BM_pitchEstimate)->ArgsProduct ({ { 1024, 2048 }, { 0, 1, 2, 3 } });

    void BM_levinsonDurbin (benchmark::State& state)
    {
        const int p = static_cast<int> (state.range (0));
        const auto r = autocorrelation (p);
        // a has one element more than k, for the leading coefficient of the predictor polynomial.
        // Both are allocated before the loop, so no allocation is timed.
        std::vector<double> a (static_cast<size_t> (p) + 1), k (static_cast<size_t> (p));

        for (auto _ : state)
        {
            benchmark::DoNotOptimize (levinsonDurbin (a.data(), k.data(), r.data(), p));
            benchmark::ClobberMemory();
        }

        perFrame (state);
    }
    BENCHMARK (BM_levinsonDurbin)->Arg (12)->Arg (32);

    void BM_lpcToLsf (benchmark::State& state)
    {
        const int p = static_cast<int> (state.range (0));
        const auto r = autocorrelation (p);
        std::vector<double> a (static_cast<size_t> (p) + 1), k (static_cast<size_t> (p));
        // The predictor is solved once, outside the loop, so that only the conversion to line
        // spectral frequencies is timed.
        levinsonDurbin (a.data(), k.data(), r.data(), p);
        std::vector<float> lsf (static_cast<size_t> (p));

        for (auto _ : state)
        {
            benchmark::DoNotOptimize (lpcToLsf (lsf.data(), a.data(), p, 128));
            benchmark::ClobberMemory();
        }

        perFrame (state);
    }
    // Covers the even orders from 10 to 20, six runs.
    BENCHMARK (BM_lpcToLsf)->DenseRange (10, 20, 2);

    void BM_spectralPeakAnalysis (benchmark::State& state)
    {
        const int n = static_cast<int> (state.range (0));
        // The windows have n + 1 points, so the raised cosine filled in below is symmetric: 0 at
        // both ends and 1 at n / 2.
        std::vector<float> window (static_cast<size_t> (n) + 1), freqWindow (window.size()), timeWindow (window.size());
        for (int i = 0; i <= n; ++i)
            window[static_cast<size_t> (i)] = static_cast<float> (0.5 - 0.5 * std::cos (2.0 * M_PI * i / n));
        PeakAmplitudeCorrection correction {};
        // The setup receives the derived windows and the correction as writable arguments and runs
        // once, before the loop, so its cost stays out of the figure.
        spectralPeakSetup (window.data(), freqWindow.data(), timeWindow.data(), &correction, n);

        const auto x = voicedFrame (n);
        std::vector<float> frame (x.size()), freqs (x.size()), times (x.size()), peaks (x.size() / 2),
            scratch (x.size());

        for (auto _ : state)
        {
            // The analysis takes the frame through a writable pointer, so each pass starts from a
            // new copy, and that copy is part of the measured time. The sizes match, so the
            // assignment does not allocate.
            frame = x;
            spectralPeakAnalysis (frame.data(),
                                  freqs.data(),
                                  peaks.data(),
                                  times.data(),
                                  n,
                                  window.data(),
                                  freqWindow.data(),
                                  timeWindow.data(),
                                  scratch.data(),
                                  &correction);
            benchmark::ClobberMemory();
        }

        perFrame (state);
    }
    BENCHMARK (BM_spectralPeakAnalysis)->Arg (1024)->Arg (2048);

    void BM_mfccFromSpectrum (benchmark::State& state)
    {
        const int bins = 512, bands = static_cast<int> (state.range (0));
        // One magnitude more than bins, 513 in all, drawn from 0.001 upwards so that none is zero.
        std::vector<float> spectrum (bins + 1);
        std::mt19937 rng (2);
        std::uniform_real_distribution<float> magnitude (0.001f, 1.0f);
        for (auto& v : spectrum)
            v = magnitude (rng);
        // The length must agree with the 13 passed in the call below.
        std::vector<float> coefficients (13);

        for (auto _ : state)
        {
            mfccFromSpectrum (spectrum.data(), coefficients.data(), bins, bands, 13, 48000.0f, 8000.0f, 100.0f);
            benchmark::ClobberMemory();
        }

        perFrame (state);
    }
    BENCHMARK (BM_mfccFromSpectrum)->Arg (26);
}
