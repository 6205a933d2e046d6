/*
 * Evaluates one polynomial at many points and overwrites each float point with its value, for real
 * points, complex points and Chebyshev series. The public functions forward to templates that turn
 * away empty input and then run a four-wide pass. That pass returns the index of the first point
 * it did not handle, and a scalar loop finishes from there. The coefficient type sets the working
 * precision, while results are stored as float either way. No state is kept between calls.
 */
#include "toolkit/vector/PolynomialEvaluation.h"

#include "toolkit/vector/SimdSupport.h"

namespace
{
    // The per-point steps, in the working precision T. The SIMD paths below repeat exactly these
    // operations in the same order, four points at a time, so both give identical results.
    template <typename T, typename C>
    T hornerAt (T x, const C* c, int degree)
    {
        // Coefficients ascend, so c[degree] leads. For c = {1, 2, 3} and x = 2: p = 3, then 3*2 +
        // 2 = 8, then 8*2 + 1 = 17.
        T p = static_cast<T> (c[degree]);

        for (int k = degree - 1; k >= 0; --k)
            p = p * x + static_cast<T> (c[k]);

        return p;
    }

    // Divides the polynomial by t^2 - r*t - q, whose roots are z and its conjugate, using real
    // arithmetic only; the remainder u*z + v is the value at z. Needs degree >= 1, since c[degree
    // - 1] is read. For c = {1, 2, 3} and z = 1 + 2i: r = 2, q = -5, u goes 3 to 8 and v goes 2 to
    // -14, giving -6 + 16i.
    template <typename T, typename C>
    void complexAt (T x, T y, const C* c, int degree, T& re, T& im)
    {
        if (degree == 1)
        {
            re = x * static_cast<T> (c[1]) + static_cast<T> (c[0]);
            im = y * static_cast<T> (c[1]);
            return;
        }

        const T r = x + x;
        const T q = -(x * x + y * y);
        T u = static_cast<T> (c[degree]);
        T v = static_cast<T> (c[degree - 1]);

        for (int k = degree - 2; k >= 0; --k)
        {
            // nextU needs the old v and the new v needs the old u, so u is replaced last.
            const T nextU = r * u + v;
            v = q * u + static_cast<T> (c[k]);
            u = nextU;
        }

        re = x * u + v;
        im = y * u;
    }

    // Sums c[k] * T_k(x) by the backward Clenshaw recurrence, with c[0] at full weight. For c =
    // {1, 2, 3} and x = 0.5: b1 goes 3 then 5, b2 ends at 3, and the result is 0.5*5 + 1 - 3 =
    // 0.5.
    template <typename T, typename C>
    T clenshawAt (T x, const C* c, int degree)
    {
        const T t = x + x;
        T b1 = 0, b2 = 0;

        for (int k = degree; k >= 1; --k)
        {
            const T next = t * b1 + static_cast<T> (c[k]) - b2;
            b2 = b1;
            b1 = next;
        }

        // The last step multiplies by x, not 2x; t * 0.5 gives x back unless x + x overflowed.
        return (t * static_cast<T> (0.5)) * b1 + static_cast<T> (c[0]) - b2;
    }

    template <typename C>
    void polyEvalScalar (float* x, int first, int n, const C* c, int degree)
    {
        using T = C; // float coefficients compute in float, double ones in double

        for (int i = first; i < n; ++i)
            x[i] = static_cast<float> (hornerAt (static_cast<T> (x[i]), c, degree));
    }

    template <typename C>
    void polyEvalComplexScalar (float* z, int first, int n, const C* c, int degree)
    {
        for (int i = first; i < n; ++i)
        {
            C re, im;
            // Both parts are passed by value and both results are held in locals, so storing the
            // real part cannot disturb the imaginary one.
            complexAt (static_cast<C> (z[2 * i]), static_cast<C> (z[2 * i + 1]), c, degree, re, im);
            z[2 * i] = static_cast<float> (re);
            z[2 * i + 1] = static_cast<float> (im);
        }
    }

    template <typename C>
    void chebyshevEvalScalar (float* x, int first, int n, const C* c, int degree)
    {
        for (int i = first; i < n; ++i)
            x[i] = static_cast<float> (clenshawAt (static_cast<C> (x[i]), c, degree));
    }

    // The points are not read, so even NaN entries become the constant.
    template <typename C>
    void fillConstant (float* x, int n, C value)
    {
        const float v = static_cast<float> (value);

        for (int i = 0; i < n; ++i)
            x[i] = v;
    }

#if TARVEX_TOOLKIT_SSE2
    // Returns n rounded down to a multiple of four: n = 10 gives 8, leaving points 8 and 9 to the
    // scalar loop.
    int polyEvalSse (float* x, int n, const float* c, int degree)
    {
        int i = 0;

        for (; i + 4 <= n; i += 4)
        {
            const __m128 v = _mm_loadu_ps (x + i);
            __m128 p = _mm_set1_ps (c[degree]);

            for (int k = degree - 1; k >= 0; --k)
                p = _mm_add_ps (_mm_mul_ps (p, v), _mm_set1_ps (c[k]));

            _mm_storeu_ps (x + i, p);
        }

        return i;
    }

    int polyEvalComplexSse (float* z, int n, const float* c, int degree)
    {
        // -0.0f has just the sign bit set, so the xor negates as the scalar minus does, zeros
        // included.
        const __m128 signMask = _mm_set1_ps (-0.0f);
        int i = 0;

        for (; i + 4 <= n; i += 4)
        {
            const __m128 lo = _mm_loadu_ps (z + 2 * i);
            const __m128 hi = _mm_loadu_ps (z + 2 * i + 4);
            // Splits four interleaved values into one register of real parts and one of imaginary
            // parts; the unpacks at the end interleave them again.
            const __m128 x = _mm_shuffle_ps (lo, hi, _MM_SHUFFLE (2, 0, 2, 0));
            const __m128 y = _mm_shuffle_ps (lo, hi, _MM_SHUFFLE (3, 1, 3, 1));
            __m128 re, im;

            if (degree == 1)
            {
                const __m128 c1 = _mm_set1_ps (c[1]);
                re = _mm_add_ps (_mm_mul_ps (x, c1), _mm_set1_ps (c[0]));
                im = _mm_mul_ps (y, c1);
            }
            else
            {
                const __m128 r = _mm_add_ps (x, x);
                const __m128 q = _mm_xor_ps (_mm_add_ps (_mm_mul_ps (x, x), _mm_mul_ps (y, y)), signMask);
                __m128 u = _mm_set1_ps (c[degree]);
                __m128 v = _mm_set1_ps (c[degree - 1]);

                for (int k = degree - 2; k >= 0; --k)
                {
                    const __m128 nextU = _mm_add_ps (_mm_mul_ps (r, u), v);
                    v = _mm_add_ps (_mm_mul_ps (q, u), _mm_set1_ps (c[k]));
                    u = nextU;
                }

                re = _mm_add_ps (_mm_mul_ps (x, u), v);
                im = _mm_mul_ps (y, u);
            }

            _mm_storeu_ps (z + 2 * i, _mm_unpacklo_ps (re, im));
            _mm_storeu_ps (z + 2 * i + 4, _mm_unpackhi_ps (re, im));
        }

        return i;
    }

    int chebyshevEvalSse (float* x, int n, const float* c, int degree)
    {
        const __m128 half = _mm_set1_ps (0.5f);
        int i = 0;

        for (; i + 4 <= n; i += 4)
        {
            const __m128 v = _mm_loadu_ps (x + i);
            const __m128 t = _mm_add_ps (v, v);
            __m128 b1 = _mm_setzero_ps(), b2 = _mm_setzero_ps();

            for (int k = degree; k >= 1; --k)
            {
                // Adding c[k] before subtracting b2 keeps the scalar rounding order.
                const __m128 next = _mm_sub_ps (_mm_add_ps (_mm_mul_ps (t, b1), _mm_set1_ps (c[k])), b2);
                b2 = b1;
                b1 = next;
            }

            _mm_storeu_ps (x + i,
                           _mm_sub_ps (_mm_add_ps (_mm_mul_ps (_mm_mul_ps (t, half), b1), _mm_set1_ps (c[0])), b2));
        }

        return i;
    }

    // Four points as two pairs of doubles: widened, evaluated and rounded back exactly like the
    // scalar double path.
    int polyEvalSse (float* x, int n, const double* c, int degree)
    {
        int i = 0;

        for (; i + 4 <= n; i += 4)
        {
            const __m128 v = _mm_loadu_ps (x + i);
            const __m128d vLo = _mm_cvtps_pd (v);
            // The conversion widens just the lower two floats, so the upper two are moved down
            // first.
            const __m128d vHi = _mm_cvtps_pd (_mm_movehl_ps (v, v));
            __m128d pLo = _mm_set1_pd (c[degree]), pHi = pLo;

            for (int k = degree - 1; k >= 0; --k)
            {
                const __m128d ck = _mm_set1_pd (c[k]);
                pLo = _mm_add_pd (_mm_mul_pd (pLo, vLo), ck);
                pHi = _mm_add_pd (_mm_mul_pd (pHi, vHi), ck);
            }

            _mm_storeu_ps (x + i, _mm_movelh_ps (_mm_cvtpd_ps (pLo), _mm_cvtpd_ps (pHi)));
        }

        return i;
    }
#else
    // Returning 0 hands every point to the scalar loop.
    template <typename C>
    int polyEvalSse (float*, int, const C*, int)
    {
        return 0;
    }
    int polyEvalComplexSse (float*, int, const float*, int) { return 0; }
    int chebyshevEvalSse (float*, int, const float*, int) { return 0; }
#endif

    // Double coefficients have no four-wide path here in either build; these overloads let the
    // shared templates call one name.
    int polyEvalComplexSse (float*, int, const double*, int) { return 0; }
    int chebyshevEvalSse (float*, int, const double*, int) { return 0; }

    template <typename C>
    void polyEvalImpl (float* x, int n, const C* c, int degree)
    {
        if (n <= 0 || degree < 0)
            return;

        if (degree == 0)
            return fillConstant (x, n, c[0]);

        // The four-wide pass runs while the arguments are evaluated, so its result is the scalar
        // loop's start index.
        polyEvalScalar (x, polyEvalSse (x, n, c, degree), n, c, degree);
    }

    template <typename C>
    void polyEvalComplexImpl (float* z, int n, const C* c, int degree)
    {
        if (n <= 0 || degree < 0)
            return;

        // Handled apart because complexAt would read c[-1] at degree 0.
        if (degree == 0)
        {
            const float constant = static_cast<float> (c[0]);

            for (int i = 0; i < n; ++i)
            {
                z[2 * i] = constant;
                z[2 * i + 1] = 0.0f;
            }

            return;
        }

        polyEvalComplexScalar (z, polyEvalComplexSse (z, n, c, degree), n, c, degree);
    }

    template <typename C>
    void chebyshevEvalImpl (float* x, int n, const C* c, int degree)
    {
        // Degree 0 needs no branch: the recurrence loop is skipped and the result is x*0 + c[0],
        // which is c[0] for finite x but NaN for an infinite or NaN point.
        if (n <= 0 || degree < 0)
            return;

        chebyshevEvalScalar (x, chebyshevEvalSse (x, n, c, degree), n, c, degree);
    }
}

// In all six functions c must hold degree + 1 coefficients, lowest order first.
void polyEval (float* x, int n, const float* c, int degree) { polyEvalImpl (x, n, c, degree); }
void polyEval (float* x, int n, const double* c, int degree) { polyEvalImpl (x, n, c, degree); }
void polyEvalComplex (float* z, int n, const float* c, int degree) { polyEvalComplexImpl (z, n, c, degree); }
void polyEvalComplex (float* z, int n, const double* c, int degree) { polyEvalComplexImpl (z, n, c, degree); }
void chebyshevEval (float* x, int n, const float* c, int degree) { chebyshevEvalImpl (x, n, c, degree); }
void chebyshevEval (float* x, int n, const double* c, int degree) { chebyshevEvalImpl (x, n, c, degree); }
