/*
 * Routes complex transforms and their separate stages to one of several builds of the same
 * algorithm. The ordinary entry points ask fftAvx2Available() on entry and run the AVX2 build, or
 * else the engine on the default lane for the sample type. The stage functions check their lengths
 * first, so a refused call leaves the block as it was. The functions that take an FftInstructions
 * value choose the path by request instead, and end in the portable engine when the request cannot
 * be met. All work is done in place on interleaved real and imaginary values.
 */
#include "dsp_toolkit/transforms/FftComplex.h"
#include "dsp_toolkit/transforms/FftAvx2.h"
#include "dsp_toolkit/transforms/FftEngine.h"

#include <type_traits>

using namespace toolkit_detail;

namespace
{
    using FloatEngine = Engine<float, FftFloatLane>;
    using DoubleEngine = Engine<double, FftDoubleLane>;
}

//==============================================================================
namespace
{
    // Each public entry point runs on the fastest path the processor has: AVX2 where the
    // processor runs it, otherwise SSE2 (or the portable path where SSE2 is not built in).
    template <typename T> using DefaultEngine = std::conditional_t<std::is_same_v<T, float>, FloatEngine, DoubleEngine>;

    // The length and direction are passed on unchecked. The type of a picks both the fft_avx2
    // overload and the default engine, so one template serves float and double.
    template <typename T>
    void complexPass (int n, int direction, T* a) noexcept
    {
        // The return matters although nothing is returned: without it the fallback below would
        // transform the block a second time.
        if (fftAvx2Available())
            return fft_avx2::complexPass (n, direction, a);

        DefaultEngine<T>::pass (n, direction, a);
    }
}

// n counts scalars, not complex points: n = 1024 means 512 points, stored as real part then
// imaginary part.
void fftComplex (int n, int direction, float* a) noexcept   { complexPass (n, direction, a); }
void fftComplex (int n, int direction, double* a) noexcept  { complexPass (n, direction, a); }
void fftComplexPositive (int n, float* a) noexcept          { complexPass (n, 1, a); }
void fftComplexPositive (int n, double* a) noexcept         { complexPass (n, 1, a); }
void fftComplexNegative (int n, float* a) noexcept          { complexPass (n, -1, a); }
void fftComplexNegative (int n, double* a) noexcept         { complexPass (n, -1, a); }

namespace
{
    // The stage functions are building blocks: each checks the lengths it is defined for and
    // otherwise does nothing, rather than address values outside the block.
    bool isStageLength (int n) noexcept        { return n >= 64 && fftIsPowerOfTwo (n); }
    // The three length classes below do not overlap: 64 and 128 finish, 256 and 512 are leaves,
    // and recursion starts at 1024.
    bool isFinishLength (int n) noexcept       { return n == 64 || n == 128; }
    bool isLeafLength (int n) noexcept         { return n == 256 || n == 512; }
    bool isRecursionLength (int n) noexcept    { return n > 512 && fftIsPowerOfTwo (n); }
    // The smallest accepted j equals m: with m = 256, j = 256 and k = 1 pass, while j = 128 is
    // refused.
    bool isTreeStep (int m, int j, int k) noexcept { return isLeafLength (m) && k >= 1 && j >= m; }

    // Both stage types and the conjugated first stage share one length check here. A kind outside
    // the three cases drops out of the switch and leaves the block unchanged.
    template <typename T>
    void splitStageOfKind (StageKind kind, int n, T* a) noexcept
    {
        if (! isStageLength (n))
            return;

        // Asked once, so the three cases below share one answer.
        const bool avx2 = fftAvx2Available();

        switch (kind)
        {
            case StageKind::type1:            return avx2 ? fft_avx2::splitStage (n, a) : DefaultEngine<T>::splitStage (n, a);
            case StageKind::type2:            return avx2 ? fft_avx2::splitStageRotated (n, a) : DefaultEngine<T>::splitStageRotated (n, a);
            // The conjugated kind has a stage function of its own in each build, rather than a
            // flag on the type 1 stage.
            case StageKind::type1Conjugated:  return avx2 ? fft_avx2::firstStageNegative (n, a) : DefaultEngine<T>::firstStageNegative (n, a);
        }
    }

    template <typename T>
    void finish64Or128 (int n, T* a) noexcept
    {
        if (isFinishLength (n))
            fftAvx2Available() ? fft_avx2::finish64Or128 (n, a) : DefaultEngine<T>::finish64Or128 (n, a);
    }

    // Only n is checked; type goes to the chosen build as given.
    template <typename T>
    void leaf (int n, int type, T* a) noexcept
    {
        if (isLeafLength (n))
            fftAvx2Available() ? fft_avx2::leaf (n, type, a) : DefaultEngine<T>::leaf (n, type, a);
    }

    template <typename T>
    int treeStep (int m, int j, int k, T* a) noexcept
    {
        // A refused step returns 1 and leaves a untouched, so the result alone does not tell a
        // caller that the arguments were valid.
        if (! isTreeStep (m, j, k))
            return 1;

        return fftAvx2Available() ? fft_avx2::treeStep (m, j, k, a) : DefaultEngine<T>::treeStep (m, j, k, a);
    }

    template <typename T>
    void recursiveBlocks (int n, T* a) noexcept
    {
        // The first length that passes is 1024. At 512 nothing happens, since that is a leaf
        // length.
        if (isRecursionLength (n))
            fftAvx2Available() ? fft_avx2::recursiveBlocks (n, a) : DefaultEngine<T>::recursiveBlocks (n, a);
    }
}

void fftSplitStage (int n, float* a) noexcept               { splitStageOfKind (StageKind::type1, n, a); }
void fftSplitStage (int n, double* a) noexcept              { splitStageOfKind (StageKind::type1, n, a); }
void fftSplitStageRotated (int n, float* a) noexcept        { splitStageOfKind (StageKind::type2, n, a); }
void fftSplitStageRotated (int n, double* a) noexcept       { splitStageOfKind (StageKind::type2, n, a); }
void fftFirstStageNegative (int n, float* a) noexcept       { splitStageOfKind (StageKind::type1Conjugated, n, a); }
void fftFirstStageNegative (int n, double* a) noexcept      { splitStageOfKind (StageKind::type1Conjugated, n, a); }
void fftFinish64Or128 (int n, float* a) noexcept            { finish64Or128 (n, a); }
void fftFinish64Or128 (int n, double* a) noexcept           { finish64Or128 (n, a); }
void fftLeaf (int n, int type, float* a) noexcept           { leaf (n, type, a); }
void fftLeaf (int n, int type, double* a) noexcept          { leaf (n, type, a); }
int fftTreeStep (int m, int j, int k, float* a) noexcept    { return treeStep (m, j, k, a); }
int fftTreeStep (int m, int j, int k, double* a) noexcept   { return treeStep (m, j, k, a); }
void fftRecursiveBlocks (int n, float* a) noexcept          { recursiveBlocks (n, a); }
void fftRecursiveBlocks (int n, double* a) noexcept         { recursiveBlocks (n, a); }

//==============================================================================
void toolkit_detail::fftComplexPortable (int n, int direction, float* a) noexcept
{
    // Names the pair lane directly instead of DefaultEngine, so this path stays portable even in a
    // build that has SSE2.
    Engine<float, FftPairLane<float>>::pass (n, direction, a);
}

void toolkit_detail::fftComplexPortable (int n, int direction, double* a) noexcept
{
    Engine<double, FftPairLane<double>>::pass (n, direction, a);
}

// Tells whether a request for these instructions would be honoured by fftComplexWith, which
// otherwise falls back without a sign.
bool toolkit_detail::fftCanRun (FftInstructions instructions) noexcept
{
    switch (instructions)
    {
        case FftInstructions::portable:  return true;
        // SSE2 is settled when the code is built, AVX2 when it runs on a given processor.
        case FftInstructions::sse2:      return TARVEX_TOOLKIT_SSE2 != 0;
        case FftInstructions::avx2:      return fftAvx2Available();
    }

    // Reached only by a value that is none of the enumerators.
    return false;
}

namespace
{
    // An unmet request goes straight to the portable engine: asking for AVX2 on a processor
    // without it does not try SSE2.
    template <typename T>
    void complexPassWith (FftInstructions instructions, int n, int direction, T* a) noexcept
    {
        if (instructions == FftInstructions::avx2 && fftAvx2Available())
            return fft_avx2::complexPass (n, direction, a);

        // The macro test is needed because DefaultEngine stands for the SSE2 path only where SSE2
        // is built in.
        if (instructions == FftInstructions::sse2 && TARVEX_TOOLKIT_SSE2)
            return DefaultEngine<T>::pass (n, direction, a);

        fftComplexPortable (n, direction, a);
    }
}

void toolkit_detail::fftComplexWith (FftInstructions instructions, int n, int direction, float* a) noexcept
{
    complexPassWith (instructions, n, direction, a);
}

void toolkit_detail::fftComplexWith (FftInstructions instructions, int n, int direction, double* a) noexcept
{
    complexPassWith (instructions, n, direction, a);
}

bool toolkit_detail::fftAvx2Available() noexcept
{
   #if TARVEX_TOOLKIT_AVX2_SOURCE
    // The processor is queried once, on the first call, and later calls read the stored answer.
    // The initialisation of a local static is thread-safe, so first calls from several threads may
    // overlap. The init call comes first because the query relies on the data it fills in.
    static const bool available = [] { __builtin_cpu_init(); return __builtin_cpu_supports ("avx2") != 0; }();
    return available;
   #else
    // With no AVX2 source in the build the answer is fixed, so the dispatchers above take their
    // other branch.
    return false;
   #endif
}
