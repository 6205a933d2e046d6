// The toolkit's erf, log-gamma and J0 beside glibc and GSL, and its median beside std::nth_element.

#include "toolkit/numerics/BesselFunctions.h"
#include "toolkit/numerics/DescriptiveStatistics.h"
#include "toolkit/numerics/ErrorFunctions.h"
#include "toolkit/numerics/GammaFunctions.h"

#include <benchmark/benchmark.h>

#include <gsl/gsl_sf_bessel.h>
#include <gsl/gsl_sf_erf.h>
#include <gsl/gsl_sf_gamma.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
    // Sets both the number of arguments generated and the items counted per iteration in
    // runScalar.
    constexpr int argumentCount = 1024;

    /** Arguments spread over the range where each function does its work. */
    std::vector<double> arguments (double lo, double hi)
    {
        // The fixed seed means that functions benchmarked over the same range see exactly the same
        // arguments.
        std::mt19937 rng (5);
        std::uniform_real_distribution<double> value (lo, hi);
        std::vector<double> v (argumentCount);
        for (auto& x : v)
            x = value (rng);
        return v;
    }

    // f is a template parameter, not a function pointer, so the lambda itself can be inlined and
    // adds no indirect call to the figures.
    template <typename Function>
    void runScalar (benchmark::State& state, double lo, double hi, Function f)
    {
        const auto x = arguments (lo, hi);
        for (auto _ : state)
        {
            // Summing makes every result count, and passing the sum to DoNotOptimize stops the
            // compiler from dropping the calls. The addition costs the same for each contender.
            double sum = 0.0;
            for (const double v : x)
                sum += f (v);
            benchmark::DoNotOptimize (sum);
        }
        state.SetItemsProcessed (state.iterations() * argumentCount);
    }

    std::vector<float> medianInput (size_t n)
    {
        // A fixed seed again, so both median benchmarks work on the same values, drawn with mean 0
        // and deviation 1.
        std::mt19937 rng (9);
        std::normal_distribution<float> value;
        std::vector<float> x (n);
        for (auto& v : x)
            v = value (rng);
        return x;
    }
}

static void BM_ErrorFunction (benchmark::State& s)
{
    // In double precision erf rounds to ±1 from about |x| = 6, so this range includes some of the
    // flat ends.
    runScalar (s, -7.0, 7.0, [] (double x) { return errorFunction (x); });
}
static void BM_GlibcErf (benchmark::State& s)
{
    runScalar (s, -7.0, 7.0, [] (double x) { return std::erf (x); });
}
static void BM_GslErf (benchmark::State& s)
{
    runScalar (s, -7.0, 7.0, [] (double x) { return gsl_sf_erf (x); });
}
static void BM_LogGamma (benchmark::State& s)
{
    // The range starts just above 0, where the gamma function has a pole.
    runScalar (s, 0.01, 30.0, [] (double x) { return logGamma (x); });
}
static void BM_GlibcLgamma (benchmark::State& s)
{
    runScalar (s, 0.01, 30.0, [] (double x) { return std::lgamma (x); });
}
static void BM_GslLngamma (benchmark::State& s)
{
    runScalar (s, 0.01, 30.0, [] (double x) { return gsl_sf_lngamma (x); });
}
static void BM_BesselJ0 (benchmark::State& s)
{
    // J0 is even, so non-negative arguments are enough; up to 40 it crosses zero about a dozen
    // times.
    runScalar (s, 0.0, 40.0, [] (double x) { return besselJ0 (x); });
}
static void BM_GlibcJ0 (benchmark::State& s)
{
    runScalar (s, 0.0, 40.0, [] (double x) { return j0 (x); });
}
static void BM_StdCylBesselJ0 (benchmark::State& s)
{
    // This function takes the order as an argument, so it is a general-order routine called with
    // order 0.
    runScalar (s, 0.0, 40.0, [] (double x) { return std::cyl_bessel_j (0.0, x); });
}
static void BM_GslBesselJ0 (benchmark::State& s)
{
    runScalar (s, 0.0, 40.0, [] (double x) { return gsl_sf_bessel_J0 (x); });
}

BENCHMARK (BM_ErrorFunction);
BENCHMARK (BM_GlibcErf);
BENCHMARK (BM_GslErf);
BENCHMARK (BM_LogGamma);
BENCHMARK (BM_GlibcLgamma);
BENCHMARK (BM_GslLngamma);
BENCHMARK (BM_BesselJ0);
BENCHMARK (BM_GlibcJ0);
BENCHMARK (BM_StdCylBesselJ0);
BENCHMARK (BM_GslBesselJ0);

static void BM_StatsMedian (benchmark::State& state)
{
    const auto x = medianInput (static_cast<size_t> (state.range (0)));

    for (auto _ : state)
        benchmark::DoNotOptimize (statsMedian (x.data(), static_cast<int> (x.size())));
}

static void BM_NthElementMedian (benchmark::State& state)
{
    const auto x = medianInput (static_cast<size_t> (state.range (0)));

    std::vector<float> copy (x.size());
    for (auto _ : state)
    {
        // nth_element reorders its range, so each iteration needs a fresh copy.
        copy = x; // the same copy statsMedian makes
        // For an even count this is the upper of the two central positions: 50000 for 100000
        // values.
        const auto middle = copy.begin() + static_cast<long> (copy.size() / 2);
        std::nth_element (copy.begin(), middle, copy.end());
        // After nth_element nothing before middle exceeds it, so the largest of those is the lower
        // central value. For 4, 1, 3, 2 middle holds 3, lower is 2 and the median is 2.5.
        const float lower = *std::max_element (copy.begin(), middle);
        benchmark::DoNotOptimize ((*middle + lower) * 0.5f);
    }
}

// Both run on 100000 values, an even count, which the averaging of two central values relies on.
BENCHMARK (BM_StatsMedian)->Arg (100000);
BENCHMARK (BM_NthElementMedian)->Arg (100000);
