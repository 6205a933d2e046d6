#include "toolkit/filters/BlockFilters.h"

#include "toolkit/numerics/ScratchArray.h"
#include "toolkit/vector/SimdSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{
    // Outputs m down to `last`, each from block inputs only (m >= order). Four outputs at a time
    // where SSE2 is available, every one summed in ascending coefficient order exactly as the
    // scalar loop does; each group writes only places no later (lower) output reads.
    void filterFromBlock (float* x, int first, int last, const float* c, int order)
    {
        int m = first;

#if TARVEX_TOOLKIT_SSE2
        for (; m - 3 >= last; m -= 4)
        {
            const float* base = x + (m - 3);
            __m128 sum = _mm_mul_ps (_mm_set1_ps (c[0]), _mm_loadu_ps (base));

            for (int k = 1; k <= order; ++k)
                sum = _mm_add_ps (sum, _mm_mul_ps (_mm_set1_ps (c[k]), _mm_loadu_ps (base - k)));

            _mm_storeu_ps (x + (m - 3), sum);
        }
#endif

        for (; m >= last; --m)
        {
            float sum = c[0] * x[m];

            for (int k = 1; k <= order; ++k)
                sum += c[k] * x[m - k];

            x[m] = sum;
        }
    }

    void filterFromBlock (float* x, int first, int last, const double* c, int order)
    {
        int m = first;

#if TARVEX_TOOLKIT_SSE2
        for (; m - 3 >= last; m -= 4)
        {
            const float* base = x + (m - 3);
            auto load = [] (const float* p, __m128d& lo, __m128d& hi) {
                const __m128 v = _mm_loadu_ps (p);
                lo = _mm_cvtps_pd (v);
                hi = _mm_cvtps_pd (_mm_movehl_ps (v, v));
            };

            __m128d lo, hi;
            load (base, lo, hi);
            __m128d c0 = _mm_set1_pd (c[0]);
            __m128d sumLo = _mm_mul_pd (c0, lo), sumHi = _mm_mul_pd (c0, hi);

            for (int k = 1; k <= order; ++k)
            {
                load (base - k, lo, hi);
                const __m128d ck = _mm_set1_pd (c[k]);
                sumLo = _mm_add_pd (sumLo, _mm_mul_pd (ck, lo));
                sumHi = _mm_add_pd (sumHi, _mm_mul_pd (ck, hi));
            }

            _mm_storeu_ps (x + (m - 3), _mm_movelh_ps (_mm_cvtpd_ps (sumLo), _mm_cvtpd_ps (sumHi)));
        }
#endif

        for (; m >= last; --m)
        {
            double sum = c[0] * static_cast<double> (x[m]);

            for (int k = 1; k <= order; ++k)
                sum += c[k] * static_cast<double> (x[m - k]);

            x[m] = static_cast<float> (sum);
        }
    }

    // The first outputs reach back into the history: x[m..0] with c[0..m], then history[l] with
    // c[m + 1 + l]. Float coefficients sum in float, double ones in double.
    template <typename C>
    void filterIntoHistory (float* x, int count, const C* c, int order, const float* history)
    {
        for (int m = count - 1; m >= 0; --m)
        {
            C sum = c[0] * static_cast<C> (x[m]);

            for (int k = 1; k <= m; ++k)
                sum += c[k] * static_cast<C> (x[m - k]);

            for (int k = m + 1; k <= order; ++k)
                sum += c[k] * static_cast<C> (history[k - m - 1]);

            x[m] = static_cast<float> (sum);
        }
    }

    template <typename C>
    void fir (float* x, int n, const C* c, int order, float* history)
    {
        if (n <= 0 || order < 0)
            return;

        if (order == 0)
        {
            for (int i = 0; i < n; ++i)
                x[i] = static_cast<float> (static_cast<C> (x[i]) * c[0]);

            return;
        }

        constexpr int stackOrder = 256;
        float onStack[stackOrder];
        std::unique_ptr<float[]> onHeap;
        float* newHistory = onStack;

        if (order > stackOrder)
        {
            onHeap = allocateScratch<float> (static_cast<std::size_t> (order));

            if (onHeap == nullptr)
                return;

            newHistory = onHeap.get();
        }

        // The new history is taken before the block is overwritten: the last inputs newest first,
        // completed from the old history when the block is shorter than the filter.
        const int fromBlock = std::min (order, n);

        for (int l = 0; l < fromBlock; ++l)
            newHistory[l] = x[n - 1 - l];

        for (int l = fromBlock; l < order; ++l)
            newHistory[l] = history[l - n];

        // Backwards, so each output overwrites an input no later output needs.
        if (n > order)
            filterFromBlock (x, n - 1, order, c, order);

        filterIntoHistory (x, fromBlock, c, order, history);
        std::memcpy (history, newHistory, static_cast<std::size_t> (order) * sizeof (float));
    }
}

void firFilter (float* x, int n, const float* c, int order, float* history) { fir (x, n, c, order, history); }
void firFilter (float* x, int n, const double* c, int order, float* history) { fir (x, n, c, order, history); }

void iirFilterAllPole (float* x, int n, const double* a, int order, double* state)
{
    if (n <= 0 || order < 1)
        return;

    const double flushBelow = static_cast<double> (1e-15f);

    for (int m = 0; m < n; ++m)
    {
        double b = x[m];

        // The state shifts by one place while it is consumed.
        for (int k = order; k >= 2; --k)
        {
            b -= a[k] * state[k - 1];
            state[k - 1] = state[k - 2];
        }

        b -= a[1] * state[0];

        if (std::abs (b) < flushBelow)
            b = 0.0;

        state[0] = b;
        x[m] = static_cast<float> (b);
    }
}
