#include "toolkit/transforms/CosineSineTransforms.h"
#include "toolkit/transforms/FftComplex.h"
#include "toolkit/transforms/FftReal.h"
#include "bench/toolkit/FftwTraits.h"

#include <benchmark/benchmark.h>
#include <kiss_fftr.h>

#include <cstring>
#include <string>

/*  The toolkit's real FFT and DCT-II of n values, 64 to 8192, beside FFTW (r2c and REDFT10,
    MEASURE plans, planning excluded) and KissFFT's kiss_fftr, and beside the toolkit's complex
    FFT of n points, which the real transform of n values should undercut (about half the work).

    As in the complex benchmark every iteration first copies the input into the working buffer;
    the copy is included in every figure.
*/
namespace
{
    /** Times copying the input into work and running transform on it. */
    template <typename T, typename Transform>
    void runOn (benchmark::State& state, T* work, size_t values, Transform&& transform)
    {
        const auto input = benchSignal<T> (values);

        for (auto _ : state)
        {
            std::memcpy (work, input.data(), values * sizeof (T));
            transform (work);
            benchmark::ClobberMemory();
        }

        state.SetLabel (std::to_string (state.range (0)) + " values");
    }

    template <typename T, typename Transform>
    void runInPlace (benchmark::State& state, size_t values, Transform&& transform)
    {
        std::vector<T> work (values);
        runOn (state, work.data(), values, transform);
    }

    template <typename T>
    void BM_ToolkitReal (benchmark::State& state)
    {
        const int n = (int) state.range (0);
        runInPlace<T> (state, (size_t) n, [n] (T* a) { fftReal (n, 1, a); });
    }

    /** The complex FFT of as many points as the real transform has values. */
    template <typename T>
    void BM_ToolkitComplexSameLength (benchmark::State& state)
    {
        const int n = (int) state.range (0);
        runInPlace<T> (state, 2 * (size_t) n, [n] (T* a) { fftComplex (2 * n, 1, a); });
    }

    template <typename T>
    void BM_ToolkitDct2 (benchmark::State& state)
    {
        const int n = (int) state.range (0);
        runInPlace<T> (state, (size_t) n, [n] (T* a) { dctTransform (n, -1, a); });
    }

    template <typename T>
    void BM_FftwRealToComplex (benchmark::State& state)
    {
        const int n = (int) state.range (0);
        FftwBuffer<T> in ((size_t) n), out ((size_t) n + 2);
        const auto plan = Fftw<T>::planRealToComplex (n, in.data, out.data, FFTW_MEASURE);
        runOn (state, in.data, (size_t) n, [&] (T*) { Fftw<T>::execute (plan); });
        Fftw<T>::destroy (plan);
    }

    template <typename T>
    void BM_FftwRedft10 (benchmark::State& state)
    {
        const int n = (int) state.range (0);
        FftwBuffer<T> work ((size_t) n);
        const auto plan = Fftw<T>::planRealToReal (n, work.data, FFTW_REDFT10, FFTW_MEASURE);
        runOn (state, work.data, (size_t) n, [&] (T*) { Fftw<T>::execute (plan); });
        Fftw<T>::destroy (plan);
    }

    void BM_KissFftrFloat (benchmark::State& state)
    {
        const int n = (int) state.range (0);
        auto config = kiss_fftr_alloc (n, 0, nullptr, nullptr);
        std::vector<kiss_fft_cpx> spectrum ((size_t) n / 2 + 1);
        runInPlace<float> (state, (size_t) n, [&] (float* a) { kiss_fftr (config, a, spectrum.data()); });
        kiss_fftr_free (config);
    }
}

#define TARVEX_REAL_SIZES RangeMultiplier (2)->Range (64, 8192)

BENCHMARK (BM_ToolkitReal<float>)->TARVEX_REAL_SIZES;
BENCHMARK (BM_ToolkitComplexSameLength<float>)->TARVEX_REAL_SIZES;
BENCHMARK (BM_FftwRealToComplex<float>)->TARVEX_REAL_SIZES;
BENCHMARK (BM_KissFftrFloat)->TARVEX_REAL_SIZES;
BENCHMARK (BM_ToolkitDct2<float>)->TARVEX_REAL_SIZES;
BENCHMARK (BM_FftwRedft10<float>)->TARVEX_REAL_SIZES;
BENCHMARK (BM_ToolkitReal<double>)->TARVEX_REAL_SIZES;
BENCHMARK (BM_ToolkitComplexSameLength<double>)->TARVEX_REAL_SIZES;
BENCHMARK (BM_FftwRealToComplex<double>)->TARVEX_REAL_SIZES;
BENCHMARK (BM_ToolkitDct2<double>)->TARVEX_REAL_SIZES;
BENCHMARK (BM_FftwRedft10<double>)->TARVEX_REAL_SIZES;
