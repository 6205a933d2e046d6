/*
 * Checks dense row-major float routines (product, transpose, factorisation, solve, determinant,
 * trace and element-wise updates) against Eigen in double precision and against cases small enough
 * to work by hand. Random operands come from generators with fixed seeds, so a failure can be
 * repeated with the same standard library. Each operand is built as a flat float vector, handed to
 * the routine under test, and widened into an Eigen matrix for the reference result. The routines
 * write into buffers the caller has sized, and several overwrite their first argument, so the
 * tests copy whatever they need afterwards.
 */
#include "toolkit/numerics/DenseMatrix.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <cmath>
#include <random>
#include <tuple>
#include <vector>

namespace
{
    using RowMajor = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

    // Entries lie in [-1, 1), and diagonalBoost is then added along the main diagonal. A boost of
    // 1.5 puts the diagonal in [0.5, 2.5), which makes a nearly singular matrix much less likely.
    // A zero dimension gives an empty vector.
    std::vector<float> randomMatrix (int r, int c, std::mt19937& rng, float diagonalBoost = 0.0f)
    {
        std::uniform_real_distribution<float> value (-1.0f, 1.0f);
        std::vector<float> m (static_cast<size_t> (r * c));

        for (auto& v : m)
            v = value (rng);

        // The shorter side bounds the diagonal, so a 9 by 4 matrix is boosted in four places and
        // no index leaves the buffer.
        for (int i = 0; i < std::min (r, c); ++i)
            m[static_cast<size_t> (i * c + i)] += diagonalBoost;

        return m;
    }

    // Widening float to double is exact, so the reference starts from the same numbers as the
    // routine under test.
    RowMajor toEigen (const std::vector<float>& m, int r, int c)
    {
        RowMajor e (r, c);

        for (int i = 0; i < r; ++i)
            for (int j = 0; j < c; ++j)
                e (i, j) = m[static_cast<size_t> (i * c + j)];

        return e;
    }
}

TEST (DenseMatrix, DeterminantAndSolveAgreeWithEigen)
{
    std::mt19937 rng (3);

    // Visits 1 to 8 one by one, then 13, 18, 23 and 28; the next step, 33, ends the loop.
    for (int n = 1; n <= 32; n += (n < 8 ? 1 : 5))
    {
        for (int m : { 1, 3, 4, 9 })
        {
            const auto A = randomMatrix (n, n, rng, 1.5f);
            const auto B = randomMatrix (n, m, rng);
            const RowMajor a = toEigen (A, n, n);
            const Eigen::PartialPivLU<RowMajor> lu (a);
            const RowMajor expected = lu.solve (toEigen (B, n, m));

            // The solve replaces the right-hand sides with the solution, so it works on a copy. A
            // is only read and serves again for the separate determinant call.
            auto X = B;
            const float det = matrixSolve (X.data(), A.data(), n, m);
            const double exactDet = lu.determinant();
            // matrixSolve also returns the determinant. The tolerance is relative because
            // determinants of different sizes n differ widely in magnitude.
            EXPECT_NEAR (exactDet, det, 1e-4 * std::abs (exactDet)) << n;
            EXPECT_NEAR (exactDet, matrixDeterminant (A.data(), n), 1e-4 * std::abs (exactDet)) << n;

            // Backward-stable in float: the residual and the distance to the double solution scale
            // with the condition of A.
            const double scale = expected.cwiseAbs().maxCoeff() / lu.rcond();

            // With a largest solution entry of 2 and a reciprocal condition of 0.01, scale is 200
            // and the allowed error is 4e-4.
            for (int i = 0; i < n; ++i)
                for (int k = 0; k < m; ++k)
                    ASSERT_NEAR (expected (i, k), X[static_cast<size_t> (i * m + k)], 2e-6 * scale) << n << " " << m;
        }
    }
}

TEST (DenseMatrix, LuFactorsReassembleTheRowExchangedMatrix)
{
    std::mt19937 rng (9);

    for (int n : { 1, 2, 5, 12, 31 })
    {
        const auto A = randomMatrix (n, n, rng);
        auto lu = A;
        // The -1 fill is no valid row, so an entry the routine failed to write could not pass for
        // a real pivot.
        std::vector<std::int32_t> pivots (static_cast<size_t> (n), -1);
        const float det = matrixLuDecompose (lu.data(), n, pivots.data());
        // A zero return means singular, and then the factors could not be expected to reassemble
        // the matrix.
        ASSERT_NE (0.0f, det);

        // Both factors come back packed in one array: U on and above the diagonal, L below it. The
        // ones on L's diagonal are not stored, hence the identity as starting value.
        RowMajor L = RowMajor::Identity (n, n), U = RowMajor::Zero (n, n);

        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                (j < i ? L (i, j) : U (i, j)) = lu[static_cast<size_t> (i * n + j)];

        RowMajor permuted = toEigen (A, n, n);

        // Entry k names the row exchanged with row k at step k. It is a sequence of swaps, not a
        // finished permutation, so it must be replayed in ascending order.
        for (int k = 0; k < n; ++k)
            permuted.row (k).swap (permuted.row (pivots[static_cast<size_t> (k)]));

        EXPECT_LT ((L * U - permuted).cwiseAbs().maxCoeff(), 1e-5 * n) << n;
        // The reference is the determinant of A before any exchange, so the returned value must
        // already carry the sign of the row swaps. The extra 1e-6 keeps the bound usable when the
        // determinant is close to zero.
        EXPECT_NEAR (toEigen (A, n, n).determinant(), det, 1e-4 * std::abs (det) + 1e-6) << n;
    }
}

TEST (DenseMatrix, PivotingIsScaledByTheRowNorms)
{
    // Scaled magnitudes 1²/1 against 1000²/1000001: the first row stays the pivot.
    float A[] { 1.0f, 0.0f, 1000.0f, 1.0f };
    std::int32_t pivots[2] { -1, -1 };
    // Eliminating by hand: the multiplier is 1000 / 1 = 1000, which stays in A[2], and the second
    // pivot is 1 - 1000 * 0 = 1, so the determinant is 1. Plain partial pivoting would have picked
    // the 1000 instead.
    EXPECT_EQ (1.0f, matrixLuDecompose (A, 2, pivots));
    EXPECT_EQ (0, pivots[0]);
    EXPECT_EQ (1, pivots[1]);
    EXPECT_EQ (1000.0f, A[2]);

    // The zero in the corner forces one row exchange, and that alone turns the product 1 * 1 into
    // -1.
    const float exchange[] { 0.0f, 1.0f, 1.0f, 0.0f };
    EXPECT_EQ (-1.0f, matrixDeterminant (exchange, 2));

    const float singular[] { 1.0f, 2.0f, 2.0f, 4.0f };
    EXPECT_EQ (0.0f, matrixDeterminant (singular, 2));
    // The empty product is 1, and with size 0 the null pointer must not be read.
    EXPECT_EQ (1.0f, matrixDeterminant (nullptr, 0));

    // The singularity test is on the running product: a regular matrix whose determinant falls
    // below the smallest normal float counts as singular.
    std::vector<float> tiny (16, 0.0f);

    // Index i * 5 is the diagonal of a 4 by 4 matrix. The product reaches 1e-30 after three
    // factors, still a normal float, and 1e-40 after the fourth, which is not.
    for (int i = 0; i < 4; ++i)
        tiny[static_cast<size_t> (i * 5)] = 1e-10f;

    EXPECT_EQ (0.0f, matrixDeterminant (tiny.data(), 4));
}

TEST (DenseMatrix, SolveInvertsAndLeavesSingularSystemsAlone)
{
    const float diagonal[] { 2.0f, 0.0f, 0.0f, 4.0f };
    float b[] { 2.0f, 4.0f };
    EXPECT_EQ (8.0f, matrixSolve (b, diagonal, 2, 1));
    EXPECT_EQ (1.0f, b[0]);
    EXPECT_EQ (1.0f, b[1]);

    const float singular[] { 1.0f, 2.0f, 2.0f, 4.0f };
    // A singular system is reported by returning 0, and the right-hand side must keep its old
    // values instead of a half-finished elimination.
    float untouched[] { 5.0f, 6.0f };
    EXPECT_EQ (0.0f, matrixSolve (untouched, singular, 2, 1));
    EXPECT_EQ (5.0f, untouched[0]);
    EXPECT_EQ (6.0f, untouched[1]);

    std::mt19937 rng (4);
    const int n = 7;
    const auto A = randomMatrix (n, n, rng, 2.0f);
    std::vector<float> inverse (n * n), product (n * n);
    matrixIdentity (inverse.data(), n);
    ASSERT_NE (0.0f, matrixSolve (inverse.data(), A.data(), n, n));
    matrixMultiply (product.data(), A.data(), inverse.data(), n, n, n);

    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            EXPECT_NEAR (i == j ? 1.0f : 0.0f, product[static_cast<size_t> (i * n + j)], 2e-6f);
}

TEST (DenseMatrix, ProductsAndTransposesAgreeWithEigen)
{
    std::mt19937 rng (12);

    // The last triple has an inner dimension of 0: the operands are empty, yet the 2 by 3 result
    // must still be written as zeros.
    for (auto [rA, cA, cB] : { std::tuple { 1, 2, 1 },
                               std::tuple { 3, 5, 2 },
                               std::tuple { 6, 6, 6 },
                               std::tuple { 9, 4, 11 },
                               std::tuple { 2, 0, 3 } })
    {
        const auto A = randomMatrix (rA, cA, rng);
        const auto B = randomMatrix (cA, cB, rng);
        // The 99 fill exposes a product that adds to the old contents or skips an element.
        std::vector<float> R (static_cast<size_t> (rA * cB), 99.0f);
        matrixMultiply (R.data(), A.data(), B.data(), rA, cA, cB);

        const RowMajor expected = toEigen (A, rA, cA) * toEigen (B, cA, cB);

        for (int i = 0; i < rA; ++i)
            for (int j = 0; j < cB; ++j)
            {
                // Every element summed in ascending inner index, in float.
                float sum = 0.0f;

                for (int l = 0; l < cA; ++l)
                    sum += A[static_cast<size_t> (i * cA + l)] * B[static_cast<size_t> (l * cB + j)];

                // Exact equality pins the summation order as well as the value, since float
                // addition is not associative. A reordered or wider sum may be just as accurate
                // and still fail here.
                ASSERT_EQ (sum, R[static_cast<size_t> (i * cB + j)]);
                ASSERT_NEAR (expected (i, j), R[static_cast<size_t> (i * cB + j)], 1e-5);
            }

        std::vector<float> x (static_cast<size_t> (cA), 0.5f), y (static_cast<size_t> (rA), 99.0f),
            yT (static_cast<size_t> (cA), 99.0f);
        std::vector<float> xT (static_cast<size_t> (rA));

        for (int i = 0; i < rA; ++i)
            xT[static_cast<size_t> (i)] = static_cast<float> (i) - 1.5f;

        matrixVectorMultiply (y.data(), A.data(), x.data(), rA, cA);
        matrixTransposedVectorMultiply (yT.data(), A.data(), xT.data(), rA, cA);
        const Eigen::VectorXd ey = toEigen (A, rA, cA) * Eigen::VectorXd::Constant (cA, 0.5);
        const Eigen::VectorXd eyT =
            toEigen (A, rA, cA).transpose() * Eigen::Map<Eigen::VectorXf> (xT.data(), rA).cast<double>();

        for (int i = 0; i < rA; ++i)
            EXPECT_NEAR (ey (i), y[static_cast<size_t> (i)], 1e-5);

        for (int j = 0; j < cA; ++j)
            EXPECT_NEAR (eyT (j), yT[static_cast<size_t> (j)], 1e-5);

        auto transposed = A;
        matrixTranspose (transposed.data(), rA, cA);
        EXPECT_EQ (toEigen (A, rA, cA).transpose().eval(), toEigen (transposed, cA, rA));
    }

    float wide[] { 1, 2, 3, 4, 5, 6 };
    // The rows 1 2 3 and 4 5 6 become 1 4, 2 5 and 3 6 within the same six floats. A non-square
    // transpose moves elements along cycles rather than swapping pairs.
    matrixTranspose (wide, 2, 3);
    EXPECT_EQ ((std::vector<float> { 1, 4, 2, 5, 3, 6 }), std::vector<float> (wide, wide + 6));

    float y[2] { 7.0f, 7.0f };
    // With no columns each sum is empty, so the stale sevens must become 0.
    matrixVectorMultiply (y, wide, wide, 2, 0);
    EXPECT_EQ (0.0f, y[0]);
    EXPECT_EQ (0.0f, y[1]);
}

TEST (DenseMatrix, ElementWiseOperationsAndTrace)
{
    float M[9];
    matrixIdentity (M, 3);
    EXPECT_EQ ((std::vector<float> { 1, 0, 0, 0, 1, 0, 0, 0, 1 }), std::vector<float> (M, M + 9));
    matrixScale (M, 2.5f, 3, 3);
    EXPECT_EQ (7.5f, matrixTrace (M, 3));
    EXPECT_EQ (0.0f, matrixTrace (M, 0));

    float A[] { 1, 2, 3, 4 };
    const float B[] { 0.5f, 0.25f, -1, 8 };
    matrixAdd (A, B, 2, 2);
    EXPECT_EQ ((std::vector<float> { 1.5f, 2.25f, 2, 12 }), std::vector<float> (A, A + 4));
    // Passing one row limits the update to the first two elements, 1.5 - 0.5 and 2.25 - 0.25; the
    // second row keeps its sums.
    matrixSubtract (A, B, 1, 2);
    EXPECT_EQ ((std::vector<float> { 1, 2, 2, 12 }), std::vector<float> (A, A + 4));
}
