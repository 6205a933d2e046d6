/*
 * Computes type-I cosine and sine transforms and the bit-reversal permutation in place. At each
 * level the lower m slots are transformed and give the odd-indexed outputs of the current problem,
 * while the upper slots hold the input of the next, half as long. The loop then exchanges the two:
 * finished outputs are parked in the upper slots in bit-reversed order, and the next input is
 * folded into the lower ones. The one reordering at the end therefore brings every output to its
 * index.
 */
#include "toolkit/transforms/TypeOneTransforms.h"
#include "toolkit/transforms/CosineSineTransforms.h"
#include "toolkit/transforms/FftLanes.h"

#include <utility>

using namespace toolkit_detail;

namespace
{
    bool isTypeOneLength (int n) noexcept { return n >= 2 && fftIsPowerOfTwo (n); }

    template <typename T>
    void bitReverseReal (int n, T* a) noexcept
    {
        if (! isTypeOneLength (n))
            return;

        for (int k = 0, j = 0;; j = fftReverseCarryIncrement (j, n))
        {
            // Reversal is its own inverse, so without this test the second visit to a pair would
            // undo the first. For n = 8 the swaps are 1 with 4 and 3 with 6.
            if (k < j)
                std::swap (a[k], a[j]);

            if (++k == n)
                break;
        }
    }

    /*  Each level: a type-III transform of the lower m values, put into natural order, then the
        folded upper half interleaved back (xr, xi from the upper half, yr, yi from the lower).
    */
    template <typename T>
    void cosineType1 (int n, T* a) noexcept
    {
        if (! isTypeOneLength (n))
            return;

        int m = n / 2;

        for (int j = 0; j < m; ++j)
        {
            const int k = n - j;
            const T x = a[j], y = a[k];
            a[j] = x - y;
            a[k] = x + y;
        }

        // The folded value of index 0 travels from level to level in this variable; a[n] is not
        // written again until the end.
        T total = a[n];

        while (m >= 2)
        {
            dctTransform (m, 1, a);

            if (m > 2)
                bitReverseReal (m, a);

            const int h = m / 2;
            // a[m] still holds an input of the next level and must be read before the finished
            // a[0] is parked there.
            const T x = a[m];
            a[m] = a[0];
            a[0] = total - x;
            total += x;

            for (int j = 1; j < h; ++j)
            {
                const int k = m - j;
                const T xr = a[m + k], xi = a[m + j], yr = a[j], yi = a[k];
                a[m + j] = yr;
                a[m + k] = yi;
                a[j] = xr - xi;
                a[k] = xr + xi;
            }

            std::swap (a[h], a[m + h]);
            m = h;
        }

        // For n = 2 the input (1, 2, 3) has been folded to a[0] = -2 and total = 4; these lines
        // turn it into (6, -2, 2).
        const T x = a[1];
        a[1] = a[0];
        a[0] = total + x;
        a[n] = total - x;

        if (n > 2)
            bitReverseReal (n, a);
    }

    template <typename T>
    void sineType1 (int n, T* a) noexcept
    {
        if (! isTypeOneLength (n))
            return;

        int m = n / 2;

        for (int j = 1; j < m; ++j)
        {
            const int k = n - j;
            const T x = a[j], y = a[k];
            a[j] = x + y;
            a[k] = x - y;
        }

        // dstTransform takes its term of index m in a[0], which is free here because a[0] is no
        // input of this transform.
        a[0] = a[m];

        while (m >= 2)
        {
            dstTransform (m, 1, a);

            if (m > 2)
                bitReverseReal (m, a);

            const int h = m / 2;

            for (int j = 1; j < h; ++j)
            {
                const int k = m - j;
                const T xr = a[m + k], xi = a[m + j], yr = a[j], yi = a[k];
                a[m + j] = yr;
                a[m + k] = yi;
                a[j] = xr + xi;
                a[k] = xr - xi;
            }

            // The order matters: a[0] is parked in a[m], then takes the next level's middle value
            // from a[m + h], and only then may a[h] overwrite that slot.
            a[m] = a[0];
            a[0] = a[m + h];
            a[m + h] = a[h];
            m = h;
        }

        // The last middle value is the output of index n / 2; for n > 2 the reordering below moves
        // it there from a[1].
        a[1] = a[0];
        a[0] = T (0);

        if (n > 2)
            bitReverseReal (n, a);
    }
}

void dctType1 (int n, float* a) noexcept { cosineType1 (n, a); }
void dctType1 (int n, double* a) noexcept { cosineType1 (n, a); }
void dstType1 (int n, float* a) noexcept { sineType1 (n, a); }
void dstType1 (int n, double* a) noexcept { sineType1 (n, a); }
void fftBitReverseReal (int n, float* a) noexcept { bitReverseReal (n, a); }
void fftBitReverseReal (int n, double* a) noexcept { bitReverseReal (n, a); }
