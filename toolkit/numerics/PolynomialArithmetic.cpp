/*
 * Implements each operation once as a template, with the public float and double overloads only
 * choosing T. Most results grow over their own input, so loop direction matters: a coefficient may
 * be overwritten only when no later step needs its old value. compose cannot work that way; it
 * repeatedly calls multiply on a scratch array and copies the finished result back.
 */
#include "toolkit/numerics/PolynomialArithmetic.h"

#include "toolkit/numerics/ScratchArray.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

namespace
{
    template <typename T>
    void add (T* a, int degA, const T* b, int degB)
    {
        const int common = std::min (degA, degB);

        for (int k = 0; k <= common; ++k)
            a[k] = a[k] + b[k];

        // Places of a above degA hold no coefficients yet, so b is copied there, not added. With
        // degA = 1 and degB = 3, places 0 and 1 are summed and 2 and 3 copied. The max keeps k
        // from starting below 0 for an empty a.
        for (int k = std::max (degA + 1, 0); k <= degB; ++k)
            a[k] = b[k];
    }

    template <typename T>
    void subtract (T* a, int degA, const T* b, int degB)
    {
        const int common = std::min (degA, degB);

        for (int k = 0; k <= common; ++k)
            a[k] = a[k] - b[k];

        // Where a has no coefficient it counts as 0, so b enters with its sign turned.
        for (int k = std::max (degA + 1, 0); k <= degB; ++k)
            a[k] = -b[k];
    }

    template <typename T>
    void scale (T* p, T factor, int n)
    {
        for (int k = 0; k <= n; ++k)
            p[k] = p[k] * factor;
    }

    template <typename T>
    void multiply (T* a, int degA, const T* b, int degB)
    {
        if (degA < 0 || degB < 0)
            return;

        // A constant b adds no places, so one scaling pass is enough.
        if (degB == 0)
        {
            for (int j = 0; j <= degA; ++j)
                a[j] = a[j] * b[0];

            return;
        }

        for (int j = degA + 1; j <= degA + degB; ++j)
            a[j] = T (0);

        // From the top down: a[j] is never read again once replaced, since every later (lower)
        // product coefficient needs only places at or below its own index.
        for (int j = degA + degB; j >= 0; --j)
        {
            T sum = T (0);

            // The limits keep both indices inside their arrays. For (1 + 2x)(3 + x): j = 2 gives
            // 2·1 = 2, j = 1 gives 2·3 + 1·1 = 7 and j = 0 gives 3, so 3 + 7x + 2x².
            for (int k = std::max (0, j - degA); k <= std::min (degB, j); ++k)
                sum += a[j - k] * b[k];

            a[j] = sum;
        }
    }

    template <typename T>
    void scaleArgument (T* p, T c, int n)
    {
        // power equals c^k on entry to step k; p[0] needs no factor and is left alone.
        T power = c;

        for (int k = 1; k <= n; ++k)
        {
            p[k] = p[k] * power;
            power = power * c;
        }
    }

    template <typename T>
    void compose (T* p, int degP, const T* q, int degQ)
    {
        if (degP <= 0 || degQ < 0)
            return;

        // Formed in 64 bits because the product of two int degrees can overflow int; too large a
        // result leaves p unchanged.
        const long long resultDegree = static_cast<long long> (degP) * degQ;

        if (resultDegree >= INT_MAX)
            return;

        const auto count = static_cast<std::size_t> (resultDegree) + 1;
        auto scratch = allocateScratch<T> (count);

        if (scratch == nullptr)
            return;

        T* r = scratch.get();
        r[0] = p[degP];
        int d = 0;

        // Horner's scheme on polynomials: r := r·q + p[i], its degree d growing by degQ each
        // round. For p = 1 + x² and q = 1 + x, r goes 1, 1 + x, 2 + 2x + x². p must stay intact
        // until the last coefficient is read, hence the scratch array.
        for (int i = degP - 1; i >= 0; --i)
        {
            multiply (r, d, q, degQ);
            d += degQ;
            r[0] = r[0] + p[i];
        }

        std::memcpy (p, r, count * sizeof (T));
    }

    template <typename T>
    void reverse (T* p, int n)
    {
        // The upper limit keeps n + 1 below from overflowing int.
        if (n < 1 || n > 2147483646)
            return;

        for (int k = 0; k < (n + 1) / 2; ++k)
            std::swap (p[k], p[n - k]);
    }

    template <typename T>
    void derivative (T* p, int n)
    {
        if (n < 0)
            return;

        T multiplier = T (1);

        // Runs upwards because p[k] takes its value from p[k + 1]: {5, 3, 2} becomes {3, 4, 0}.
        for (int k = 0; k < n; ++k)
        {
            p[k] = p[k + 1] * multiplier;
            multiplier = multiplier + T (1);
        }

        p[n] = T (0);
    }

    template <typename T>
    void integral (T* p, int n)
    {
        if (n < 0)
            return;

        // A true division by a running divisor, not a multiplication by its reciprocal.
        T divisor = static_cast<T> (n);

        // Runs downwards so that p[k − 1] is read before it is replaced: {3, 4} with n = 2 becomes
        // {0, 3, 2}.
        for (int k = n; k >= 1; --k)
        {
            p[k] = p[k - 1] / divisor;
            divisor = divisor - T (1);
        }

        p[0] = T (0);
    }
}

void polyAdd (float* a, int degA, const float* b, int degB) { add (a, degA, b, degB); }
void polyAdd (double* a, int degA, const double* b, int degB) { add (a, degA, b, degB); }
void polySub (float* a, int degA, const float* b, int degB) { subtract (a, degA, b, degB); }
void polySub (double* a, int degA, const double* b, int degB) { subtract (a, degA, b, degB); }
void polyScale (float* p, float factor, int n) { scale (p, factor, n); }
void polyScale (double* p, double factor, int n) { scale (p, factor, n); }
void polyMul (float* a, int degA, const float* b, int degB) { multiply (a, degA, b, degB); }
void polyMul (double* a, int degA, const double* b, int degB) { multiply (a, degA, b, degB); }
void polyScaleArgument (float* p, float c, int n) { scaleArgument (p, c, n); }
void polyScaleArgument (double* p, double c, int n) { scaleArgument (p, c, n); }
void polyCompose (float* p, int degP, const float* q, int degQ) { compose (p, degP, q, degQ); }
void polyCompose (double* p, int degP, const double* q, int degQ) { compose (p, degP, q, degQ); }
void polyReverse (float* p, int n) { reverse (p, n); }
void polyReverse (double* p, int n) { reverse (p, n); }
void polyDerivative (float* p, int n) { derivative (p, n); }
void polyDerivative (double* p, int n) { derivative (p, n); }
void polyIntegral (float* p, int n) { integral (p, n); }
void polyIntegral (double* p, int n) { integral (p, n); }
