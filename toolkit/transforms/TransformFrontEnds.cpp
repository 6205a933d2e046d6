/*
 * Wraps the in-place transform engines so that each forward call has an inverse that restores its
 * input up to rounding. The transform templates check the length first and return if it does not
 * fit, then call an engine and correct sign, scale or element order where needed. An inverse
 * undoes its partner's corrections around the engine call, so a change to one side needs the
 * matching change in the other. The public overloads at the end pass float and double arrays on to
 * these templates.
 */
#include "toolkit/transforms/TransformFrontEnds.h"
#include "toolkit/transforms/CosineSineTransforms.h"
#include "toolkit/transforms/FftComplex.h"
#include "toolkit/transforms/FftLanes.h"
#include "toolkit/transforms/FftReal.h"
#include "toolkit/transforms/TypeOneTransforms.h"

#include <cstring>

using namespace toolkit_detail;

namespace
{
    /** The real, cosine and sine transforms need at least two values. */
    bool isRealLength (int n) noexcept { return n >= 2 && fftIsPowerOfTwo (n); }

    template <typename T>
    void scale (T* a, T factor, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
            a[i] *= factor;
    }

    /** Negates a[first], a[first + 2], ... below end. */
    template <typename T>
    void negateEveryOther (T* a, int first, int end) noexcept
    {
        for (int i = first; i < end; i += 2)
            a[i] = -a[i];
    }

    template <typename T>
    void complexForward (T* a, int n) noexcept
    {
        // The engine is given the number of scalars, so 2^29 points become 2^30, which still fits
        // an int; 2^30 points would make 2 * n overflow.
        if (fftIsPowerOfTwo (n) && n <= (1 << 29))
            fftComplex (2 * n, -1, a);
    }

    template <typename T>
    void complexInverse (T* a, int n) noexcept
    {
        if (! fftIsPowerOfTwo (n) || n > (1 << 29))
            return;

        fftComplex (2 * n, 1, a);
        scale (a, T (1) / T (n), 2 * n);
    }

    template <typename T>
    void realForward (T* a, int n) noexcept
    {
        if (! isRealLength (n))
            return;

        fftReal (n, 1, a);
        // Starting at 3 flips the imaginary parts of X(1), X(2), ... and skips a[1], which holds
        // the real X(n/2). For n = 8 it touches a[3], a[5] and a[7]; for n = 2 nothing.
        negateEveryOther (a, 3, n);
    }

    template <typename T>
    void realInverse (T* a, int n) noexcept
    {
        if (! isRealLength (n))
            return;

        scale (a, T (2) / T (n), n);
        // The engine works with the opposite sign of the imaginary parts, so realForward's
        // negation must be taken back before the call, not after it.
        negateEveryOther (a, 3, n);
        fftReal (n, -1, a);
    }

    template <typename T>
    void cosineForward (T* a, int n) noexcept
    {
        if (isRealLength (n))
            dctTransform (n, -1, a);
    }

    template <typename T>
    void cosineInverse (T* a, int n) noexcept
    {
        if (! isRealLength (n))
            return;

        a[0] *= T (0.5);
        dctTransform (n, 1, a);
        scale (a, T (2) / T (n), n);
    }

    /** The engine keeps the term of index n in a[0]; here it moves to the end and back. */
    template <typename T>
    void sineForward (T* a, int n) noexcept
    {
        if (! isRealLength (n))
            return;

        dstTransform (n, -1, a);
        // The last term must be saved before the shift overwrites a[0]. For n = 4 the engine's
        // order (X4, X1, X2, X3) becomes (X1, X2, X3, X4).
        const T last = a[0];
        std::memmove (a, a + 1, sizeof (T) * (size_t) (n - 1));
        a[n - 1] = last;
    }

    template <typename T>
    void sineInverse (T* a, int n) noexcept
    {
        if (! isRealLength (n))
            return;

        const T first = a[n - 1];
        std::memmove (a + 1, a, sizeof (T) * (size_t) (n - 1));
        a[0] = T (0.5) * first;
        dstTransform (n, 1, a);
        scale (a, T (2) / T (n), n);
    }

    template <typename T>
    void cosineType1Forward (T* a, int n) noexcept
    {
        if (! isRealLength (n))
            return;

        // dctType1 gives every input the weight one, while this transform counts the interior
        // values twice; the ends a[0] and a[n] stay as they are.
        scale (a + 1, T (2), n - 1);
        dctType1 (n, a);
    }

    template <typename T>
    void cosineType1Inverse (T* a, int n) noexcept
    {
        if (! isRealLength (n))
            return;

        // For n = 2 the input (1, 0, 0) has the forward result (1, 1, 1). Halving the ends gives
        // (0.5, 1, 0.5), dctType1 turns that into (2, 0, 0), and the factor 1/2 restores (1, 0,
        // 0).
        a[0] *= T (0.5);
        a[n] *= T (0.5);
        dctType1 (n, a);
        scale (a, T (1) / T (n), n + 1);
    }
}

void fftComplexForward (float* a, int n) noexcept { complexForward (a, n); }
void fftComplexForward (double* a, int n) noexcept { complexForward (a, n); }
void fftComplexInverse (float* a, int n) noexcept { complexInverse (a, n); }
void fftComplexInverse (double* a, int n) noexcept { complexInverse (a, n); }
void fftRealForward (float* a, int n) noexcept { realForward (a, n); }
void fftRealForward (double* a, int n) noexcept { realForward (a, n); }
void fftRealInverse (float* a, int n) noexcept { realInverse (a, n); }
void fftRealInverse (double* a, int n) noexcept { realInverse (a, n); }
void dctForward (float* a, int n) noexcept { cosineForward (a, n); }
void dctForward (double* a, int n) noexcept { cosineForward (a, n); }
void dctInverse (float* a, int n) noexcept { cosineInverse (a, n); }
void dctInverse (double* a, int n) noexcept { cosineInverse (a, n); }
void dstForward (float* a, int n) noexcept { sineForward (a, n); }
void dstForward (double* a, int n) noexcept { sineForward (a, n); }
void dstInverse (float* a, int n) noexcept { sineInverse (a, n); }
void dstInverse (double* a, int n) noexcept { sineInverse (a, n); }
void dctType1Forward (float* a, int n) noexcept { cosineType1Forward (a, n); }
void dctType1Forward (double* a, int n) noexcept { cosineType1Forward (a, n); }
void dctType1Inverse (float* a, int n) noexcept { cosineType1Inverse (a, n); }
void dctType1Inverse (double* a, int n) noexcept { cosineType1Inverse (a, n); }

void vectorScale (float* a, float factor, int n) noexcept { scale (a, factor, n); }

void complexConjugate (float* a, int n) noexcept
{
    // The index is widened to size_t because 2 * p + 1 can exceed an int for large n.
    for (int p = 0; p < n; ++p)
        a[2 * (size_t) p + 1] = -a[2 * (size_t) p + 1];
}
