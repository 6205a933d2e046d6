// The toolkit's sort, linear solver and root finder side by side with std::sort, Eigen and GSL.

#include "toolkit/numerics/DenseMatrix.h"
#include "toolkit/numerics/PolynomialRoots.h"
#include "toolkit/vector/SortingAndSearching.h"

#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <gsl/gsl_poly.h>

#include "bench/toolkit/BenchSignals.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <utility>
#include <vector>

namespace
{
    // The values are passed as the first benchmark argument and also index the names in
    // setSortLabel, so both lists must keep the same order.
    enum SortInput
    {
        randomInput,
        sortedInput,
        reversedInput
    };

    // Sorted means ascending and reversed means descending. The latter is already the order
    // BM_stdSortPairs asks for. A shape that is neither leaves the noise as generated.
    std::vector<float> sortInput (int shape, int n)
    {
        auto v = bench_signals::noise (n);

        if (shape == sortedInput)
            std::sort (v.begin(), v.end());
        else if (shape == reversedInput)
            std::sort (v.begin(), v.end(), std::greater<float>());

        return v;
    }

    void setSortLabel (benchmark::State& state)
    {
        static const char* names[] { "random", "sorted", "reversed" };
        state.SetLabel (names[state.range (0)]);
        // range (1) is the element count, so the reported rate is elements sorted per second.
        state.SetItemsProcessed (state.iterations() * state.range (1));
    }

    void BM_vectorSortWithIndex (benchmark::State& state)
    {
        const auto input = sortInput (static_cast<int> (state.range (0)), static_cast<int> (state.range (1)));
        std::vector<float> values (input.size());
        std::vector<std::int32_t> indices (input.size());

        for (auto _ : state)
        {
            // Restores the original order before each sort; without it later iterations would
            // start from the previous result. The sizes match, so the assignment does not
            // reallocate, but the copy is timed.
            values = input;
            vectorSortWithIndex (values.data(), indices.data(), static_cast<int> (values.size()));
            benchmark::DoNotOptimize (indices.data());
        }

        setSortLabel (state);
    }

    void BM_stdSortPairs (benchmark::State& state)
    {
        const auto input = sortInput (static_cast<int> (state.range (0)), static_cast<int> (state.range (1)));
        std::vector<std::pair<float, std::int32_t>> pairs (input.size());

        for (auto _ : state)
        {
            // The pairs are rebuilt inside the timed loop because the last iteration left them
            // sorted. This is the counterpart of the copy in BM_vectorSortWithIndex.
            for (size_t i = 0; i < input.size(); ++i)
                pairs[i] = { input[i], static_cast<std::int32_t> (i) };

            // Sorts in descending order by value only, so equal values may leave their indices in
            // either order. Values 0.2, 0.9, -0.1 give the indices 1, 0, 2.
            std::sort (pairs.begin(), pairs.end(), [] (const auto& a, const auto& b) { return a.first > b.first; });
            benchmark::DoNotOptimize (pairs.data());
        }

        setSortLabel (state);
    }

    // Used by both sort benchmarks, so they run the same six cases. Ordered shapes stop at 8192
    // elements: at quadratic cost, 65536 would take 64 times as many steps.
    void sortArguments (benchmark::internal::Benchmark* b)
    {
        for (int n : { 1024, 65536 })
            b->Args ({ randomInput, n });

        // Ascending input is quadratic for this pivot rule; reversed input too.
        for (int shape : { sortedInput, reversedInput })
            for (int n : { 1024, 8192 })
                b->Args ({ shape, n });
    }

    std::vector<float> wellConditioned (int n)
    {
        // Seeding with n gives both solvers the same matrix at each size.
        auto a = bench_signals::noise (n * n, static_cast<unsigned> (n));

        // Moves the diagonal away from zero. For n = 4 the entries touched are 0, 5, 10 and 15.
        for (int i = 0; i < n; ++i)
            a[static_cast<size_t> (i * n + i)] += 2.0f;

        return a;
    }

    void BM_matrixSolve (benchmark::State& state)
    {
        const int n = static_cast<int> (state.range (0));
        const auto a = wellConditioned (n);
        const std::vector<float> b (static_cast<size_t> (n), 1.0f);
        std::vector<float> x (b.size());

        for (auto _ : state)
        {
            // x goes in as the right-hand side, so it is reset from b each time; a is const and
            // serves every iteration unchanged.
            x = b;
            benchmark::DoNotOptimize (matrixSolve (x.data(), a.data(), n, 1));
        }
    }

    void BM_eigenPartialPivLuSolve (benchmark::State& state)
    {
        const int n = static_cast<int> (state.range (0));
        const auto a = wellConditioned (n);
        using Matrix = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
        // RowMajor makes a[i * n + j] row i, column j. The map is copied into m before timing
        // starts.
        const Matrix m = Eigen::Map<const Matrix> (a.data(), n, n);
        const Eigen::VectorXf b = Eigen::VectorXf::Ones (n);
        Eigen::VectorXf x (n);

        for (auto _ : state)
        {
            // partialPivLu is called inside the loop, so each iteration pays for the factorisation
            // as well as the solve.
            x = m.partialPivLu().solve (b);
            benchmark::DoNotOptimize (x.data());
        }
    }

    std::vector<double> rootTestPolynomial (int degree)
    {
        // Seeded by degree, so both root finders get the same degree + 1 coefficients.
        std::mt19937 rng (static_cast<unsigned> (degree));
        std::uniform_real_distribution<double> value (-1.0, 1.0);
        std::vector<double> a (static_cast<size_t> (degree) + 1);

        for (auto& c : a)
            c = value (rng);

        return a;
    }

    void BM_polyRootsInPlace (benchmark::State& state)
    {
        const int degree = static_cast<int> (state.range (0));
        const auto a = rootTestPolynomial (degree);
        // Each complex root takes two doubles, so degree 8 needs 16. work is refilled from a in
        // every iteration because the solver is handed it as writable memory.
        std::vector<double> work (a.size()), roots (static_cast<size_t> (2 * degree));

        for (auto _ : state)
        {
            work = a;
            benchmark::DoNotOptimize (polyRootsInPlace (work.data(), roots.data(), degree));
        }
    }

    void BM_gslPolyComplexSolve (benchmark::State& state)
    {
        const int degree = static_cast<int> (state.range (0));
        const auto a = rootTestPolynomial (degree);
        std::vector<double> roots (static_cast<size_t> (2 * degree));
        // GSL sizes the workspace by the number of coefficients, not the degree: degree 8 needs 9.
        // The solve call must be given the same count.
        gsl_poly_complex_workspace* workspace = gsl_poly_complex_workspace_alloc (a.size());

        for (auto _ : state)
            benchmark::DoNotOptimize (gsl_poly_complex_solve (a.data(), a.size(), workspace, roots.data()));

        gsl_poly_complex_workspace_free (workspace);
    }
}

BENCHMARK (BM_vectorSortWithIndex)->Apply (sortArguments);
BENCHMARK (BM_stdSortPairs)->Apply (sortArguments);
// Both solvers run sizes 4, 8 and so on up to 32; change the two ranges together.
BENCHMARK (BM_matrixSolve)->DenseRange (4, 32, 4);
BENCHMARK (BM_eigenPartialPivLuSolve)->DenseRange (4, 32, 4);
BENCHMARK (BM_polyRootsInPlace)->DenseRange (8, 32, 8);
BENCHMARK (BM_gslPolyComplexSolve)->DenseRange (8, 32, 8);
