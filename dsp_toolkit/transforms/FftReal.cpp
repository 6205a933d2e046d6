/*
 * Runs the real transform and its separate untangling passes on the best path at hand. RealPasses
 * holds the algorithm and is handed a complex transform to call: after a positive complex
 * transform it untangles the spectrum, and for the negative direction it does the reverse steps in
 * reverse order. Each path pairs RealPasses with a complex transform on the same lane type. As
 * with the complex transforms, a request for given instructions ends in the portable path if it
 * cannot be met.
 */
#include "dsp_toolkit/transforms/FftReal.h"
#include "dsp_toolkit/transforms/FftAvx2.h"
#include "dsp_toolkit/transforms/FftComplex.h"
#include "dsp_toolkit/transforms/FftEngine.h"
#include "dsp_toolkit/transforms/FftRealPasses.h"

#include <type_traits>

using namespace toolkit_detail;

namespace
{
    // The SSE2 path (or the portable one where SSE2 is not built in); the public functions run
    // the AVX2 path instead where the processor has it.
    using FloatPasses = RealPasses<float, FftFloatLane>;
    using DoublePasses = RealPasses<double, FftDoubleLane>;

    // Plain functions with the exact signature that RealPasses::real takes as its function
    // pointer.
    void complexFloat (int n, int direction, float* a) noexcept    { Engine<float, FftFloatLane>::pass (n, direction, a); }
    void complexDouble (int n, int direction, double* a) noexcept  { Engine<double, FftDoubleLane>::pass (n, direction, a); }

    void realSse2 (int n, int direction, float* a) noexcept   { FloatPasses::real (n, direction, a, complexFloat); }
    void realSse2 (int n, int direction, double* a) noexcept  { DoublePasses::real (n, direction, a, complexDouble); }

    // At n = 8 there are 4 points, so the pass runs no paired iterations, just the single
    // butterfly on points 1 and 3. At n = 4 that butterfly would meet point 1 as its own partner,
    // hence the lower limit.
    bool isPassLength (int n) noexcept { return n >= 8 && fftIsPowerOfTwo (n); }

    template <typename T>
    void real (int n, int direction, T* a) noexcept
    {
        if (fftAvx2Available())
            return fft_avx2::real (n, direction, a);

        realSse2 (n, direction, a);
    }

    template <bool post, typename T>
    void realPass (int n, T* a) noexcept
    {
        // RealPasses::pass has no length check of its own, so it has to be made here.
        if (! isPassLength (n))
            return;

        if (fftAvx2Available())
            return post ? fft_avx2::realPostPass (n, a) : fft_avx2::realPrePass (n, a);

        // Spelled out because T is still open here; the lane is the one FloatPasses or
        // DoublePasses uses.
        RealPasses<T, std::conditional_t<std::is_same_v<T, float>, FftFloatLane, FftDoubleLane>>::template pass<post> (n, a);
    }
}

// On the RealPasses path a direction of 0 or more is the positive transform, and a length that is
// not a power of two, or is below 2, leaves the block unchanged.
void fftReal (int n, int direction, float* a) noexcept   { real (n, direction, a); }
void fftReal (int n, int direction, double* a) noexcept  { real (n, direction, a); }

void fftRealPostPass (int n, float* a) noexcept   { realPass<true> (n, a); }
void fftRealPostPass (int n, double* a) noexcept  { realPass<true> (n, a); }
void fftRealPrePass (int n, float* a) noexcept    { realPass<false> (n, a); }
void fftRealPrePass (int n, double* a) noexcept   { realPass<false> (n, a); }

void toolkit_detail::fftRealPortable (int n, int direction, float* a) noexcept
{
    // The complex transform is overloaded; the pointer type of the parameter selects the float
    // version.
    RealPasses<float, FftPairLane<float>>::real (n, direction, a, fftComplexPortable);
}

void toolkit_detail::fftRealPortable (int n, int direction, double* a) noexcept
{
    RealPasses<double, FftPairLane<double>>::real (n, direction, a, fftComplexPortable);
}

namespace
{
    // A request for AVX2 that cannot be met goes to the portable path, not to SSE2.
    template <typename T>
    void realWith (FftInstructions instructions, int n, int direction, T* a) noexcept
    {
        if (instructions == FftInstructions::avx2 && fftAvx2Available())
            return fft_avx2::real (n, direction, a);

        if (instructions == FftInstructions::sse2 && TARVEX_TOOLKIT_SSE2)
            return realSse2 (n, direction, a);

        fftRealPortable (n, direction, a);
    }
}

void toolkit_detail::fftRealWith (FftInstructions instructions, int n, int direction, float* a) noexcept
{
    realWith (instructions, n, direction, a);
}

void toolkit_detail::fftRealWith (FftInstructions instructions, int n, int direction, double* a) noexcept
{
    realWith (instructions, n, direction, a);
}
