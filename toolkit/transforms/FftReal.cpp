/*
 * Dispatches the public real transforms and their single passes to one implementation per
 * instruction path. A full transform goes through RealPasses::real, which rejects bad lengths
 * itself, runs the complex transform before the twiddled pass going forward and after it going
 * backward, and handles a[0] and a[1] separately. The passes called alone are length-checked here
 * instead.
 */
#include "toolkit/transforms/FftReal.h"
#include "toolkit/transforms/FftAvx2.h"
#include "toolkit/transforms/FftBlockKernels.h"
#include "toolkit/transforms/FftRealPasses.h"

using namespace toolkit_detail;

namespace
{
    /** The SSE2 path (or the portable one where SSE2 is not built in), over the complex
        transform on the same path. */
    template <typename T>
    struct Sse2Real
    {
        using Passes = RealPasses<T, FftDefaultLane<T>>;

        // Handed to RealPasses::real as a function pointer. Naming the path keeps the complex half
        // on the same instructions as the real pass.
        static void complexPass (int n, int direction, T* a) noexcept
        {
            fftComplexWith (FftInstructions::sse2, n, direction, a);
        }
        static void real (int n, int direction, T* a) noexcept { Passes::real (n, direction, a, complexPass); }

        template <bool post>
        static void realPass (int n, T* a) noexcept
        {
            Passes::template pass<post> (n, a);
        }
    };

    template <typename T>
    struct PortableReal
    {
        static void real (int n, int direction, T* a) noexcept
        {
            RealPasses<T, FftPairLane<T>>::real (n, direction, a, fftComplexPortable);
        }
    };

    // At n = 8 there are 4 complex points and the pass pairs point 1 with point 3. At n = 4 point
    // 1 would be its own partner and be overwritten wrongly.
    bool isPassLength (int n) noexcept { return n >= 8 && fftIsPowerOfTwo (n); }

    // The public functions run on the fastest path the processor has, as fftComplex does.
    template <typename T>
    void real (int n, int direction, T* a) noexcept
    {
        fftOnFastestPath<T, Sse2Real<T>> ([=] (auto path) { path.real (n, direction, a); });
    }

    template <bool post, typename T>
    void realPass (int n, T* a) noexcept
    {
        // Other lengths return with the array untouched.
        if (isPassLength (n))
            fftOnFastestPath<T, Sse2Real<T>> ([=] (auto path) { path.template realPass<post> (n, a); });
    }
}

void fftReal (int n, int direction, float* a) noexcept { real (n, direction, a); }
void fftReal (int n, int direction, double* a) noexcept { real (n, direction, a); }

void fftRealPostPass (int n, float* a) noexcept { realPass<true> (n, a); }
void fftRealPostPass (int n, double* a) noexcept { realPass<true> (n, a); }
// The pass skips a[0] and a[1], which fftReal converts itself when going backward: 6 and 2 become
// 4 and 2.
void fftRealPrePass (int n, float* a) noexcept { realPass<false> (n, a); }
void fftRealPrePass (int n, double* a) noexcept { realPass<false> (n, a); }

void toolkit_detail::fftRealPortable (int n, int direction, float* a) noexcept
{
    PortableReal<float>::real (n, direction, a);
}
void toolkit_detail::fftRealPortable (int n, int direction, double* a) noexcept
{
    PortableReal<double>::real (n, direction, a);
}

void toolkit_detail::fftRealWith (FftInstructions instructions, int n, int direction, float* a) noexcept
{
    // PortableReal is supplied here too, so a caller can select it.
    fftOnPath<float, Sse2Real<float>, PortableReal<float>> (instructions,
                                                            [=] (auto path) { path.real (n, direction, a); });
}

void toolkit_detail::fftRealWith (FftInstructions instructions, int n, int direction, double* a) noexcept
{
    fftOnPath<double, Sse2Real<double>, PortableReal<double>> (instructions,
                                                               [=] (auto path) { path.real (n, direction, a); });
}
