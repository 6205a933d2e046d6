#include "toolkit/vector/RangeMapping.h"

#include "toolkit/vector/SimdSupport.h"

#include <cmath>

namespace
{
    constexpr float smallestNormalFloat = 1.17549435e-38f;
}

void vectorRemapRange (float* x, int n, float outA, float outB, float inA, float inB)
{
    if (n <= 0)
        return;

    const float mid = (outA + outB) * 0.5f;
    const float span = inA - inB;
    float scale = span;
    float offset = mid;

    if (std::abs (span) >= smallestNormalFloat)
    {
        scale = (outA - outB) / span;
        offset = mid + (-0.5f * scale) * (inA + inB);
    }

    int i = 0;

#if TARVEX_TOOLKIT_SSE2
    const __m128 scale4 = _mm_set1_ps (scale);
    const __m128 offset4 = _mm_set1_ps (offset);

    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps (x + i, _mm_add_ps (_mm_mul_ps (_mm_loadu_ps (x + i), scale4), offset4));
#endif

    for (; i < n; ++i)
        x[i] = x[i] * scale + offset;
}

void vectorCrossfadeLinear (float* a, const float* b, int n)
{
    if (n <= 0)
        return;

    if (n == 1)
    {
        a[0] = (b[0] + a[0]) * 0.5f;
        return;
    }

    // The position is a running sum, not i·step: the last element receives t ≈ 1 up to the
    // rounding of n − 1 additions.
    const double step = 1.0 / static_cast<double> (n - 1);
    double t = 0.0;

    for (int i = 0; i < n; ++i)
    {
        const float weight = static_cast<float> (t);
        a[i] = a[i] + (b[i] - a[i]) * weight;
        t += step;
    }
}

void vectorLerp (float* a, const float* b, const float* t, int n)
{
    if (n <= 0)
        return;

    int i = 0;

#if TARVEX_TOOLKIT_SSE2
    // Four at a time only where no element written can be one read later; with overlapping ranges
    // the ascending element order decides what each step reads.
    const bool independent =
        (b == a || ! toolkit_detail::arraysOverlap (a, b, n)) && (t == a || ! toolkit_detail::arraysOverlap (a, t, n));

    if (independent)
    {
        for (; i + 4 <= n; i += 4)
        {
            const __m128 va = _mm_loadu_ps (a + i);
            const __m128 diff = _mm_sub_ps (_mm_loadu_ps (b + i), va);
            _mm_storeu_ps (a + i, _mm_add_ps (_mm_mul_ps (diff, _mm_loadu_ps (t + i)), va));
        }
    }
#endif

    for (; i < n; ++i)
        a[i] = (b[i] - a[i]) * t[i] + a[i];
}

void vectorCrossfadeEqualPower (float* a, const float* b, int n)
{
    if (n <= 0)
        return;

    if (n == 1)
    {
        a[0] = (b[0] + a[0]) * 0.70710677f;
        return;
    }

    // The angle advances by a rotation in double, so cos² + sin² stays 1 at every element without
    // calling the trigonometric functions per sample.
    const double delta = (3.14159265358979323846 / 2.0) / static_cast<double> (n - 1);
    const double c = std::cos (delta);
    const double s = std::sin (delta);
    double sine = 0.0, cosine = 1.0;

    for (int i = 0; i < n; ++i)
    {
        a[i] = static_cast<float> (cosine) * a[i] + static_cast<float> (sine) * b[i];

        const double nextSine = sine * c + cosine * s;
        cosine = cosine * c - sine * s;
        sine = nextSine;
    }
}
