/*
 * Evaluates numerator and denominator polynomials at points on the unit circle or the imaginary
 * axis and forms magnitude, phase or group delay from their quotients. The four public response
 * functions share one path: a point generator feeds evaluateAt, which fills one scratch array with
 * a slice per polynomial, and the slices are then divided point by point. Slices follow the order
 * of the polynomial list, so the list and the pointer offsets after it must change together. The
 * analog generator also rescales the caller's frequencies as it runs.
 */
#include "toolkit/filters/FrequencyResponse.h"

#include "toolkit/numerics/PolynomialArithmetic.h"
#include "toolkit/numerics/ScratchArray.h"
#include "toolkit/vector/PolynomialEvaluation.h"

#include <cmath>
#include <initializer_list>
#include <memory>

namespace
{
    constexpr float twoPi = 6.2831855f;
    constexpr float pi = 3.1415927f;

    // Complex values as interleaved float pairs, re at 2i and im at 2i + 1.
    struct ComplexPair
    {
        float re, im;
    };

    ComplexPair multiply (ComplexPair x, ComplexPair y)
    {
        return { x.re * y.re - x.im * y.im, x.re * y.im + x.im * y.re };
    }

    // 1/z, in float while |z|² is a normal float; below that in double, with an infinite
    // reciprocal once |z|² is too small even for that.
    ComplexPair reciprocal (ComplexPair z)
    {
        const float q = z.re * z.re + z.im * z.im;

        if (q >= 1.17549435e-38f)
        {
            const float inverse = 1.0f / q;
            return { z.re * inverse, -z.im * inverse };
        }

        // For z = (1e-20, 0) the float square is 1e-40, below the normal range and short of
        // digits. In double its inverse is 1e40, and re·u = 1e20 fits a float again.
        const double re = z.re, im = z.im;
        const double wide = re * re + im * im;
        const double u = wide > 8.636169584606055e-78 ? 1.0 / wide : HUGE_VAL;
        return { static_cast<float> (re * u), static_cast<float> (-im * u) };
    }

    ComplexPair at (const float* values, int i) { return { values[2 * i], values[2 * i + 1] }; }

    // Borrows order + 1 coefficients in ascending powers; they must stay alive until evaluateAt
    // returns.
    template <typename C>
    struct Polynomial
    {
        const C* c;
        int order;
    };

    // Every polynomial evaluated at the n points that point(i) gives, into consecutive arrays of
    // n interleaved complex values; empty when the scratch space cannot be had.
    template <typename C, typename Point>
    std::unique_ptr<float[]> evaluateAt (int n, std::initializer_list<Polynomial<C>> polynomials, Point point)
    {
        const auto length = 2 * static_cast<std::size_t> (n);
        auto values = allocateScratch<float> (length * polynomials.size());

        // This exit comes before the first call of point, so a failed allocation also leaves the
        // analog caller's frequencies unscaled.
        if (values == nullptr)
            return values;

        for (int i = 0; i < n; ++i)
        {
            // point runs once per index and its result is copied into every slice. Calling it per
            // polynomial would multiply an analog frequency by 2π several times.
            const ComplexPair z = point (i);

            for (std::size_t k = 0; k < polynomials.size(); ++k)
            {
                values[k * length + 2 * static_cast<std::size_t> (i)] = z.re;
                values[k * length + 2 * static_cast<std::size_t> (i) + 1] = z.im;
            }
        }

        std::size_t k = 0;

        // Each slice holds the points on entry and the polynomial's values afterwards, which is
        // why every polynomial needs its own copy of the points.
        for (const auto& polynomial : polynomials)
            polyEvalComplex (values.get() + length * k++, n, polynomial.c, polynomial.order);

        return values;
    }

    // e^(−jω) with single-precision cosine and sine.
    auto digitalPoints (const float* freq)
    {
        // The pointer is captured by value, so the lambda outlives this call, but the array itself
        // must remain valid. The point stands for z⁻¹, hence the negative sine: frequency 0.25
        // gives about (0, −1).
        return [freq] (int i) -> ComplexPair {
            const float w = twoPi * freq[i];
            return { std::cos (w), -std::sin (w) };
        };
    }

    // jω, leaving the angular frequency in the caller's array.
    auto analogPoints (float* freq)
    {
        return [freq] (int i) -> ComplexPair {
            freq[i] *= twoPi;
            return { 0.0f, freq[i] };
        };
    }

    void writeResponse (float* mag, float* phase, const float* A, const float* B, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            const ComplexPair h = multiply (at (B, i), reciprocal (at (A, i)));
            mag[i] = std::sqrt (h.re * h.re + h.im * h.im);
            phase[i] = std::atan2 (h.im, h.re);
        }

        // atan2 confines each phase to [−π, π], so unwrapping has to wait until the whole array is
        // filled.
        phaseUnwrap (phase, n);
    }

    // Re(X/Y) for the pairs at place i.
    float realQuotient (const float* X, const float* Y, int i)
    {
        return multiply (at (X, i), reciprocal (at (Y, i))).re;
    }
}

void phaseUnwrap (float* p, int n)
{
    if (n < 2)
        return;

    // previous is the last unwrapped output and correction the sum of turns added so far, which
    // carries over to all later entries. For inputs 3 and −3 the step is −6, one turn makes it
    // 0.283, and the output is 3.283 with correction at 6.283.
    float previous = p[0];
    float correction = 0.0f;

    for (int i = 1; i < n; ++i)
    {
        float d = p[i] + correction - previous;

        // Below ten turns the loops subtract one turn at a time, at most ten times. A NaN step
        // goes to the other branch, fails the comparisons there and reaches every later output
        // through previous.
        if (std::abs (d) < 62.831856f)
        {
            if (d > pi)
            {
                while (d > pi)
                {
                    d -= twoPi;
                    correction -= twoPi;
                }
            }
            else
            {
                while (d < -pi)
                {
                    d += twoPi;
                    correction += twoPi;
                }
            }
        }
        else
        {
            // A large jump in one step, then at most one more turn.
            const float m = std::floor (((std::abs (d) + pi) / twoPi) * 0.99999988f) * twoPi;

            // m is a whole number of turns: d = 70 gives floor(11.64) = 11 turns, or 69.115, and
            // leaves 0.885. The factor just below 1 rounds a near-exact count down, so a step may
            // stay one turn too large, which the inner test removes.
            if (d > pi)
            {
                d -= m;
                correction -= m;

                if (d > pi)
                {
                    d -= twoPi;
                    correction -= twoPi;
                }
            }

            if (d < -pi)
            {
                d += m;
                correction += m;

                if (d < -pi)
                {
                    d += twoPi;
                    correction += twoPi;
                }
            }
        }

        previous = previous + d;
        p[i] = previous;
    }
}

void freqResponseDigital (float* mag,
                          float* phase,
                          const float* freq,
                          int n,
                          const double* a,
                          int orderA,
                          const double* b,
                          int orderB)
{
    if (n <= 0 || orderA < 0 || orderB < 0)
        return;

    // The denominator is listed first, so its values start at 0 and those of the numerator at 2n,
    // the order writeResponse expects.
    if (auto values = evaluateAt<double> (n, { { a, orderA }, { b, orderB } }, digitalPoints (freq)))
        writeResponse (mag, phase, values.get(), values.get() + 2 * n, n);
}

void freqResponseAnalog (float* mag,
                         float* phase,
                         float* freq,
                         int n,
                         const float* a,
                         int orderA,
                         const float* b,
                         int orderB)
{
    if (n <= 0 || orderA < 0 || orderB < 0)
        return;

    // On success freq is left in radians, so it must be refilled before another analog call.
    if (auto values = evaluateAt<float> (n, { { a, orderA }, { b, orderB } }, analogPoints (freq)))
        writeResponse (mag, phase, values.get(), values.get() + 2 * n, n);
}

void groupDelayDigital (float* delay,
                        const float* freq,
                        int n,
                        const double* a,
                        int orderA,
                        const double* b,
                        int orderB)
{
    if (n <= 0 || orderA < 0 || orderB < 0)
        return;

    // τ = Re(B_k/B) − Re(A_k/A), with the index-weighted coefficients k·c[k].
    auto weightedA = copyToScratch (a, static_cast<std::size_t> (orderA) + 1);
    auto weightedB = copyToScratch (b, static_cast<std::size_t> (orderB) + 1);

    if (weightedA == nullptr || weightedB == nullptr)
        return;

    // Differentiating c[k]·e^(−jωk) by ω brings down −jk, which is where the weight k comes from.
    // A pure delay b = {0, 1} has B_k = B, so its quotient is 1 and the delay one sample.
    for (int k = 0; k <= orderA; ++k)
        weightedA[k] = k * a[k];

    for (int k = 0; k <= orderB; ++k)
        weightedB[k] = k * b[k];

    const auto values =
        evaluateAt<double> (n,
                            { { a, orderA }, { b, orderB }, { weightedA.get(), orderA }, { weightedB.get(), orderB } },
                            digitalPoints (freq));

    if (values == nullptr)
        return;

    // Each slice is 2n floats long, in the order of the list above.
    const float* A = values.get();
    const float* B = A + 2 * n;
    const float* Ak = B + 2 * n;
    const float* Bk = Ak + 2 * n;

    for (int i = 0; i < n; ++i)
        delay[i] = realQuotient (Bk, B, i) - realQuotient (Ak, A, i);
}

void groupDelayAnalog (float* delay, float* freq, int n, const float* a, int orderA, const float* b, int orderB)
{
    if (n <= 0 || orderA < 0 || orderB < 0)
        return;

    // τ = Re(A′/A) − Re(B′/B); the derivatives keep their order with a zero top coefficient.
    auto derivativeA = copyToScratch (a, static_cast<std::size_t> (orderA) + 1);
    auto derivativeB = copyToScratch (b, static_cast<std::size_t> (orderB) + 1);

    if (derivativeA == nullptr || derivativeB == nullptr)
        return;

    // The derivative is taken in the copy because a and b are still evaluated themselves. For a =
    // {1, 1} the derivative is {1, 0}, and at ω = 0 the term A′/A is 1, a delay of one time unit.
    polyDerivative (derivativeA.get(), orderA);
    polyDerivative (derivativeB.get(), orderB);

    const auto values = evaluateAt<float> (
        n,
        { { a, orderA }, { b, orderB }, { derivativeA.get(), orderA }, { derivativeB.get(), orderB } },
        analogPoints (freq));

    if (values == nullptr)
        return;

    // The denominator's quotient comes first below, the reverse of the digital case, because
    // differentiating by s = jω brings down +j instead of −j.
    const float* A = values.get();
    const float* B = A + 2 * n;
    const float* Ad = B + 2 * n;
    const float* Bd = Ad + 2 * n;

    for (int i = 0; i < n; ++i)
        delay[i] = realQuotient (Ad, A, i) - realQuotient (Bd, B, i);
}
