/*
 * Times in-place arithmetic, reductions and complex products on float arrays. Each benchmark
 * function hands a callable to run(), which builds fresh Operands, calls it once per iteration on
 * the same two arrays and passes the element count to reportElements(). The first array is both
 * input and output for the in-place operations, so their results carry over from one iteration to
 * the next. The reductions leave it unchanged and must hand their result to DoNotOptimize()
 * themselves. The sizes come from the macro ahead of the registrations.
 */
#include "toolkit/vector/ComplexVector.h"
#include "toolkit/vector/VectorElementwise.h"
#include "toolkit/vector/VectorReductions.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <benchmark/benchmark.h>

#include <complex>
#include <vector>

// The toolkit's vector operations side by side with juce::FloatVectorOperations (where JUCE has
// the operation) and a plain loop built at the same optimisation level. Besides time, each
// benchmark reports elements per cycle (counted at the nominal clock the benchmark library reads,
// so turbo clocks show as slightly more than the core really does per cycle).

namespace
{
    /** Two operand arrays near 1, so repeated in-place arithmetic neither overflows nor sinks
        into subnormals. */
    struct Operands
    {
        // b takes its size from a, which works because a is declared first and members are
        // initialised in declaration order.
        explicit Operands (int n, int floatsPerElement = 1)
            : a (static_cast<std::size_t> (n * floatsPerElement)), b (a.size())
        {
            for (std::size_t i = 0; i < a.size(); ++i)
            {
                // a cycles through 1.000 to 1.006 with a period of 7 and b alternates just above
                // and just below 1: index 0 gives 1.0 and 1.0000001, index 8 gives 1.001 and
                // 1.0000001.
                a[i] = 1.0f + 1e-3f * static_cast<float> (i % 7);
                b[i] = (i % 2 == 0) ? 1.0000001f : 0.9999999f;
            }
        }

        std::vector<float> a, b;
    };

    // Needs the final iteration count, so run() calls it after its loop. An element is one float,
    // or one complex value in the complex benchmarks.
    void reportElements (benchmark::State& state, int n)
    {
        const double elements = static_cast<double> (n) * static_cast<double> (state.iterations());
        state.SetItemsProcessed (static_cast<std::int64_t> (elements));
        // kIsRate makes the library divide the value by the measured time, so the result is
        // elements / (cycles per second * seconds). At a nominal 3 GHz, 6e9 elements in one second
        // show as 2 per cycle.
        state.counters["elements_per_cycle"] =
            benchmark::Counter (elements / benchmark::CPUInfo::Get().cycles_per_second, benchmark::Counter::kIsRate);
    }

    // n counts elements, not floats: with floatsPerElement = 2 and n = 64 the arrays hold 128
    // floats each, and the body still receives 64.
    template <typename Body>
    void run (benchmark::State& state, int floatsPerElement, Body body)
    {
        const int n = static_cast<int> (state.range (0));
        Operands data (n, floatsPerElement);

        for (auto _ : state)
        {
            body (data.a.data(), data.b.data(), n);
            // The escaped pointer and the clobber work together: the compiler must assume the
            // array is read and changed between iterations, so it can neither drop the stores nor
            // compute a reduction once for the whole loop.
            benchmark::DoNotOptimize (data.a.data());
            benchmark::ClobberMemory();
        }

        reportElements (state, n);
    }

    // Plain loops: what the compiler makes of the formula on its own.
    void plainAdd (float* v, const float* o, int n)
    {
        for (int i = 0; i < n; ++i)
            v[i] = o[i] + v[i];
    }
    void plainMultiply (float* v, const float* o, int n)
    {
        for (int i = 0; i < n; ++i)
            v[i] = o[i] * v[i];
    }
    void plainAddScaled (float* v, const float* o, float s, int n)
    {
        for (int i = 0; i < n; ++i)
            v[i] = o[i] * s + v[i];
    }

    // Adds strictly from left to right. Each addition waits for the one before, and the compiler
    // may not regroup them into vector lanes unless the build flags allow reassociation.
    float plainSum (const float* v, int n)
    {
        float sum = 0.0f;

        for (int i = 0; i < n; ++i)
            sum += v[i];

        return sum;
    }

    // The running sum forms the same kind of serial chain as in plainSum(); only the products are
    // independent of each other.
    float plainDot (const float* a, const float* b, int n)
    {
        float sum = 0.0f;

        for (int i = 0; i < n; ++i)
            sum += a[i] * b[i];

        return sum;
    }

    void plainComplexMultiply (float* v, const float* o, int n)
    {
        for (int k = 0; k < n; ++k)
        {
            // All four parts are read first, because v[2 * k] is overwritten before the imaginary
            // part is computed from the old real part. For v = 1 + 2i and o = 3 + 4i the results
            // are 3 - 8 = -5 and 6 + 4 = 10.
            const float re = v[2 * k], im = v[2 * k + 1], wr = o[2 * k], wi = o[2 * k + 1];
            v[2 * k] = wr * re - wi * im;
            v[2 * k + 1] = im * wr + wi * re;
        }
    }

    void stdComplexMultiply (float* v, const float* o, int n)
    {
        // std::complex<float> stores its real part and then its imaginary part, so n values cover
        // the same 2 * n floats as in plainComplexMultiply().
        auto* z = reinterpret_cast<std::complex<float>*> (v);
        const auto* w = reinterpret_cast<const std::complex<float>*> (o);

        for (int k = 0; k < n; ++k)
            z[k] *= w[k];
    }

    // Near 1 floats lie about 1.2e-7 apart, so adding 1e-7 rounds to one whole step per iteration.
    // At 2 the spacing doubles, the addition rounds back to 2 and the values stop growing.
    constexpr float scale = 1e-7f;
}

// Element-wise operations --------------------------------------------------------------------
static void BM_VectorAdd_Toolkit (benchmark::State& s)
{
    run (s, 1, [] (float* v, const float* o, int n) { vectorAdd (v, o, n); });
}
static void BM_VectorAdd_Juce (benchmark::State& s)
{
    // The lambda selects the overload: JUCE's add is an overloaded name, from which run() could
    // not deduce its Body type.
    run (s, 1, [] (float* v, const float* o, int n) { juce::FloatVectorOperations::add (v, o, n); });
}
// Passed directly as a function pointer, since its signature already matches the body that run()
// calls.
static void BM_VectorAdd_PlainLoop (benchmark::State& s) { run (s, 1, plainAdd); }

static void BM_VectorMultiply_Toolkit (benchmark::State& s)
{
    run (s, 1, [] (float* v, const float* o, int n) { vectorMultiply (v, o, n); });
}
static void BM_VectorMultiply_Juce (benchmark::State& s)
{
    run (s, 1, [] (float* v, const float* o, int n) { juce::FloatVectorOperations::multiply (v, o, n); });
}
static void BM_VectorMultiply_PlainLoop (benchmark::State& s) { run (s, 1, plainMultiply); }

static void BM_VectorAddScaled_Toolkit (benchmark::State& s)
{
    run (s, 1, [] (float* v, const float* o, int n) { vectorAddScaled (v, o, scale, n); });
}
static void BM_VectorAddScaled_Juce (benchmark::State& s)
{
    run (s, 1, [] (float* v, const float* o, int n) { juce::FloatVectorOperations::addWithMultiply (v, o, scale, n); });
}
static void BM_VectorAddScaled_PlainLoop (benchmark::State& s)
{
    // Binds the scale factor, which run() does not pass to its body.
    run (s, 1, [] (float* v, const float* o, int n) { plainAddScaled (v, o, scale, n); });
}

// Reductions (JUCE has no sum or dot product of float arrays) ---------------------------------
static void BM_VectorSum_Toolkit (benchmark::State& s)
{
    // The sum is the only result and the array stays as it was, so without DoNotOptimize() the
    // call could be removed.
    run (s, 1, [] (float* v, const float*, int n) { benchmark::DoNotOptimize (vectorSum (v, n)); });
}
static void BM_VectorSum_PlainLoop (benchmark::State& s)
{
    run (s, 1, [] (float* v, const float*, int n) { benchmark::DoNotOptimize (plainSum (v, n)); });
}
static void BM_VectorDot_Toolkit (benchmark::State& s)
{
    run (s, 1, [] (float* v, const float* o, int n) { benchmark::DoNotOptimize (vectorDot (v, o, n)); });
}
static void BM_VectorDot_PlainLoop (benchmark::State& s)
{
    run (s, 1, [] (float* v, const float* o, int n) { benchmark::DoNotOptimize (plainDot (v, o, n)); });
}

// Complex multiplication (elements are complex values) ----------------------------------------
static void BM_ComplexMultiply_Toolkit (benchmark::State& s)
{
    // Two floats per element, so that the arrays have room for n real and imaginary pairs.
    run (s, 2, [] (float* v, const float* o, int n) { complexMultiply (v, o, n); });
}
static void BM_ComplexMultiply_PlainLoop (benchmark::State& s) { run (s, 2, plainComplexMultiply); }
static void BM_ComplexMultiply_StdComplex (benchmark::State& s) { run (s, 2, stdComplexMultiply); }

// Starts with an arrow because it continues the BENCHMARK() expression on the line before; the
// semicolon stands at the place of use. The largest size takes 256 KiB per float array and twice
// that for complex values.
#define TARVEX_VECTOR_SIZES ->Arg (64)->Arg (512)->Arg (4096)->Arg (65536)

BENCHMARK (BM_VectorAdd_Toolkit)
TARVEX_VECTOR_SIZES;
BENCHMARK (BM_VectorAdd_Juce)
TARVEX_VECTOR_SIZES;
BENCHMARK (BM_VectorAdd_PlainLoop)
TARVEX_VECTOR_SIZES;
BENCHMARK (BM_VectorMultiply_Toolkit)
TARVEX_VECTOR_SIZES;
BENCHMARK (BM_VectorMultiply_Juce)
TARVEX_VECTOR_SIZES;
BENCHMARK (BM_VectorMultiply_PlainLoop)
TARVEX_VECTOR_SIZES;
BENCHMARK (BM_VectorAddScaled_Toolkit)
TARVEX_VECTOR_SIZES;
BENCHMARK (BM_VectorAddScaled_Juce)
TARVEX_VECTOR_SIZES;
BENCHMARK (BM_VectorAddScaled_PlainLoop)
TARVEX_VECTOR_SIZES;
BENCHMARK (BM_VectorSum_Toolkit)
TARVEX_VECTOR_SIZES;
BENCHMARK (BM_VectorSum_PlainLoop)
TARVEX_VECTOR_SIZES;
BENCHMARK (BM_VectorDot_Toolkit)
TARVEX_VECTOR_SIZES;
BENCHMARK (BM_VectorDot_PlainLoop)
TARVEX_VECTOR_SIZES;
BENCHMARK (BM_ComplexMultiply_Toolkit)
TARVEX_VECTOR_SIZES;
BENCHMARK (BM_ComplexMultiply_PlainLoop)
TARVEX_VECTOR_SIZES;
BENCHMARK (BM_ComplexMultiply_StdComplex)
TARVEX_VECTOR_SIZES;
