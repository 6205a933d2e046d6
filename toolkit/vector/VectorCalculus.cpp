/*
 * Replaces an array of samples by its running sum, derivative or integral, in place, for float or
 * double. The public functions only select the element type; three templates hold the formulas.
 * Outputs overwrite samples that later outputs still need, so derivative and integral carry the
 * original neighbours in locals and read ahead of the write position. A change to either loop must
 * keep saving a sample before its slot is written.
 */
#include "toolkit/vector/VectorCalculus.h"

#include <cstdint>

namespace
{
    template <typename T>
    void cumulativeSum (T* values, int n) noexcept
    {
        double total = 0.0;

        for (int i = 0; i < n; ++i)
        {
            total = static_cast<double> (values[i]) + total;
            // Only the stored copy is rounded to T. The total stays in double, so the rounding of
            // one output does not feed into the next.
            values[i] = static_cast<T> (total);
        }
    }

    template <typename T>
    void derivative (T* values, int n) noexcept
    {
        if (n <= 0)
            return;

        if (n == 1)
        {
            values[0] = T (0);
            return;
        }

        if (n == 2)
        {
            const T slope = values[1] - values[0];
            values[0] = values[1] = slope;
            return;
        }

        // With spacing 1 / (n - 1), e is 1 / (2 * spacing) and g is 1 / (12 * spacing), the
        // factors of the three-point and five-point differences. Samples 0, 0.25, 1 (x squared)
        // give e = 1 and the results 0, 1, 2.
        const T e = static_cast<T> (n - 1) * T (0.5);
        const T g = e / T (6);

        // The samples two and one places back are overwritten by the time they are needed, so
        // they travel along in s2 and s1.
        T s2 = values[0], s1 = values[1];
        values[0] = (T (-3) * s2 + (T (4) * s1 - values[2])) * e;
        values[1] = (values[2] - s2) * e;

        if (n == 3)
        {
            values[2] = e * ((T (3) * values[2] + T (-4) * s1) + s2);
            return;
        }

        // Now s2 = s[i - 2] and s1 = s[i - 1] for i = 2.
        for (int i = 2; i <= n - 3; ++i)
        {
            // Saved before the write, because the next two steps need the original sample.
            const T current = values[i];
            values[i] = (T (8) * g) * (values[i + 1] - s1) + (values[i + 2] - s2) * (-g);
            s2 = s1;
            s1 = current;
        }

        // s1 = s[n - 3] (or s[1] when n = 4, where the loop is empty), s2 before it.
        const T last = values[n - 1], beforeLast = values[n - 2], third = s1;
        values[n - 2] = (last - third) * e;
        values[n - 1] = e * ((T (3) * last + T (-4) * beforeLast) + third);
    }

    template <typename T>
    void integral (T* values, int n, bool higherOrder, T before, T after) noexcept
    {
        if (n <= 0)
            return;

        double total = 0.0;

        if (! higherOrder)
        {
            // Samples 1, 3, 5 give f = 0.25, increments 1 and 2, and the output 0, 1, 3. With n =
            // 1 the loop does not run and f is unused.
            const T f = T (0.5) / static_cast<T> (n - 1);
            T previous = values[0];
            values[0] = T (0);

            for (int k = 0; k + 1 < n; ++k)
            {
                const T next = values[k + 1];
                const T increment = (previous + next) * f;
                total += static_cast<double> (increment);
                values[k + 1] = static_cast<T> (total);
                previous = next;
            }

            return;
        }

        // (n - 1) * 24 is formed exactly (64-bit) and rounded once.
        const T g = T (1) / static_cast<T> (static_cast<std::int64_t> (n - 1) * 24);
        const T h = T (13) * g;

        // Interval k needs s[k - 1] .. s[k + 2]; s[k - 1] and s[k] are overwritten by then.
        T outerLeft = before;
        T left = values[0];
        values[0] = T (0);

        for (int k = 0; k + 1 < n; ++k)
        {
            const T right = values[k + 1];
            // The last interval has no sample at k + 2 and takes after instead. Samples 1, 3 with
            // before = -1 and after = 5 give (13 * 4 - 4) / 24 = 2.
            const T outerRight = k + 2 < n ? values[k + 2] : after;
            const T increment = (left + right) * h + (outerLeft + outerRight) * (-g);
            total += static_cast<double> (increment);
            values[k + 1] = static_cast<T> (total);
            outerLeft = left;
            left = right;
        }
    }
}

void vectorCumulativeSum (float* values, int n) noexcept { cumulativeSum (values, n); }
void vectorCumulativeSum (double* values, int n) noexcept { cumulativeSum (values, n); }
void vectorDerivative (float* values, int n) noexcept { derivative (values, n); }
void vectorDerivative (double* values, int n) noexcept { derivative (values, n); }

void vectorIntegral (float* values, int n, bool higherOrder, float before, float after) noexcept
{
    integral (values, n, higherOrder, before, after);
}

void vectorIntegral (double* values, int n, bool higherOrder, double before, double after) noexcept
{
    integral (values, n, higherOrder, before, after);
}
